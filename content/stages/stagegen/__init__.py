"""The stage generator: scenes drawn with Cairo from a description and a seed."""

from . import kinds_outdoor  # noqa: F401  (registers the kinds)
from . import kinds_town  # noqa: F401
from . import kinds_indoor  # noqa: F401
from . import kinds_sea  # noqa: F401
from . import kinds_space  # noqa: F401
from . import kinds_people  # noqa: F401
from . import kinds_rooms  # noqa: F401
from . import kinds_wild  # noqa: F401
from . import kinds_leisure  # noqa: F401
