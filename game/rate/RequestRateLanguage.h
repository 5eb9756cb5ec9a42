// The five texts of the rate-request dialog in one language. A new record holds the English
// texts; the other languages overwrite all five (RequestRateLanguageUtils).
#pragma once

#include <string>

namespace velmora {

class RequestRateLanguage {
public:
    // The message of the first request, which mentions the thank-you gift.
    std::string askRateMsg = "I am an independent developer. You got 10 game coins as the gift of "
                             "thanks! If you like my game, could you please write a good review "
                             "for me? Your praise will bring me more passion for work!";
    // The message of every later request.
    std::string askRateMsgMoreThanOneTime =
        "I am an independent developer. If you like my game, could you please write a good review "
        "for me? Your praise will bring me more passion for work!";
    std::string askRateBtYesText = "RATE IT";
    std::string askRateBtLaterText = "LATER";
    std::string askRateBtNoText = "NO WAY";

    RequestRateLanguage() = default;
    RequestRateLanguage(std::string msg, std::string msgMoreThanOneTime, std::string yes,
                        std::string later, std::string no)
        : askRateMsg(std::move(msg)), askRateMsgMoreThanOneTime(std::move(msgMoreThanOneTime)),
          askRateBtYesText(std::move(yes)), askRateBtLaterText(std::move(later)),
          askRateBtNoText(std::move(no)) {}
};

} // namespace velmora
