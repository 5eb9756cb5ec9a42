// What fades: sprites, UI images and text labels carry a colour whose alpha tweens can change.
#pragma once

#include "host/base/Math.h"

#include <string>

namespace host {

class HasColor {
public:
    virtual ~HasColor() = default;
    virtual Color color() const = 0;
    virtual void setColor(Color color) = 0;

    float alpha() const { return color().a; }
    void setAlpha(float a) {
        Color c = color();
        c.a = a;
        setColor(c);
    }
};

} // namespace host

namespace host {

// What shows a text: UI text labels and world text labels.
class HasText {
public:
    virtual ~HasText() = default;
    virtual const std::string& text() const = 0;
    virtual void setText(const std::string& text) = 0;
    // The language the text is in, for labels whose font depends on it (Han characters are drawn
    // differently in Chinese and Japanese); a label without such a choice ignores it.
    virtual void setTextLanguage(const std::string& language) { static_cast<void>(language); }
};

} // namespace host
