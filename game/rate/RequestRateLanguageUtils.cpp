/*
 * Looks up the dialog's five texts by language name in a fixed table and hands out a copy. The
 * table is built on first use and then only read, and a name without a row falls through to a
 * default-made record, which is how English is served. Asking for the current language is the same
 * lookup with the name taken from the localization table at that moment, so a record already
 * handed out does not follow a later change of language.
 */
#include "game/rate/RequestRateLanguageUtils.h"

#include "game/rate/RequestRateLanguagesNameConstants.h"
#include "host/l10n/LocalizationTable.h"

#include <array>
#include <string_view>

namespace velmora {

namespace {

// One row of the table. The name is a view of a string literal, which lives as long as the
// program, so the row needs no copy of it; the record owns its strings.
struct Texts {
    std::string_view language;
    RequestRateLanguage record;
};

// The dialog's texts as they are written for each language; English is also what a new record
// holds (RequestRateLanguage.h).
const std::array<Texts, 11>& table() {
    // Built once, at the first lookup. The array's size is written out, so a new language needs a
    // row and a higher count: one row too many does not compile, while a count set too high would
    // fill the rest with default records. Each record lists the first message, the later message,
    // then yes, later and no; all five are strings, so two swapped entries would compile
    // unnoticed. Adjacent literals are joined with nothing between them, so a space at a break
    // must stand inside the quotes. The first message names 10 coins as fixed text and does not
    // follow the amount actually granted.
    static const std::array<Texts, 11> texts = {{
        {RequestRateLanguagesNameConstants::ChineseSimplified,
         {"我是一位独立开发者，您得到了10枚游戏币作为谢礼！如果您喜欢我这个游戏，能否请您为我写一个"
          "好评呢？您的好评会为我带来更多工作激情！",
          "我是一位独立开发者，如果您喜欢我这个游戏，能否请您为我写一个好评呢？您的好评会为我带来更"
          "多工作激情！",
          "给好评", "稍后吧", "不，我不喜欢"}},
        {RequestRateLanguagesNameConstants::ChineseTraditional,
         {"我是一位獨立開發者，您得到了10枚遊戲幣作為謝禮！如果您喜歡我這個遊戲，能否請您為我寫一個"
          "好評呢？您的好評會為我帶來更多工作激情！",
          "我是一位獨立開發者，如果您喜歡我這個遊戲，能否請您為我寫一個好評呢？您的好評會為我帶來更"
          "多工作激情！",
          "給好評", "稍後吧", "不，我不喜歡"}},
        {RequestRateLanguagesNameConstants::Spanish,
         {"Soy un desarrollador independiente. ¡Obtuviste 10 monedas de juego como regalo de "
          "agradecimiento! Si te gusta mi juego, ¿podrías escribirme una buena reseña? ¡Tus "
          "elogios me traerán más pasión por el trabajo!",
          "Soy un desarrollador independiente. Si te gusta mi juego, ¿podrías escribirme una buena "
          "reseña? ¡Tus elogios me traerán más pasión por el trabajo!",
          "PUNTÚALO", "LUEGO", "DE NINGUNA MANERA"}},
        {RequestRateLanguagesNameConstants::Arabic,
         {"أنا مطور مستقل. لقد حصلت على 10 عملات معدنية للعبة كهدية شكر! إذا كنت تحب لعبتي ، هل "
          "يمكنك كتابة مراجعة جيدة لي؟ مديحك سيجلب لي المزيد من الشغف بالعمل!",
          "أنا مطور مستقل. إذا كنت تحب لعبتي ، هل يمكنك كتابة مراجعة جيدة لي؟ مديحك سيجلب لي "
          "المزيد من الشغف بالعمل!",
          "قيمه", "في وقت لاحق", "لا يمكن"}},
        {RequestRateLanguagesNameConstants::German,
         {"Ich bin ein unabhängiger Entwickler. Du hast 10 Spielmünzen als Dankeschön bekommen! "
          "Wenn dir mein Spiel gefällt, könntest du mir bitte eine gute Bewertung schreiben? Ihr "
          "Lob wird mir mehr Leidenschaft für die Arbeit bringen!",
          "Ich bin ein unabhängiger Entwickler. Wenn dir mein Spiel gefällt, könntest du mir bitte "
          "eine gute Bewertung schreiben? Ihr Lob wird mir mehr Leidenschaft für die Arbeit "
          "bringen!",
          "BEWERTE ES", "SPÄTER", "AUF KEINEN FALL"}},
        {RequestRateLanguagesNameConstants::Korean,
         {"저는 독립 개발자입니다. 감사의 선물로 게임 코인 10 개를 받았습니다! 내 게임이 마음에 "
          "들면 좋은 리뷰를 써주시 겠어요? 당신의 칭찬은 저에게 일에 대한 더 많은 열정을 가져다 줄 "
          "것입니다!",
          "저는 독립 개발자입니다. 내 게임이 마음에 들면 좋은 리뷰를 써주시 겠어요? 당신의 칭찬은 "
          "저에게 일에 대한 더 많은 열정을 가져다 줄 것입니다!",
          "평점", "나중", "절대 안돼"}},
        {RequestRateLanguagesNameConstants::French,
         {"Je suis un développeur indépendant. Vous avez 10 pièces de jeu en cadeau de "
          "remerciement! Si vous aimez mon jeu, pourriez-vous s'il vous plaît écrire une bonne "
          "critique pour moi? Vos éloges m'apporteront plus de passion pour le travail!",
          "Je suis un développeur indépendant. Si vous aimez mon jeu, pourriez-vous s'il vous "
          "plaît écrire une bonne critique pour moi? Vos éloges m'apporteront plus de passion pour "
          "le travail!",
          "ÉVALUER", "PLUS TARD", "EN AUCUNE FAÇON"}},
        {RequestRateLanguagesNameConstants::Russian,
         {"Я независимый разработчик. Вы получили 10 игровых монет в качестве благодарности! Если "
          "вам понравилась моя игра, не могли бы вы написать мне хороший обзор? Ваша похвала "
          "принесет мне больше страсти к работе!",
          "Я независимый разработчик. Если вам понравилась моя игра, не могли бы вы написать мне "
          "хороший обзор? Ваша похвала принесет мне больше страсти к работе!",
          "Оцените это", "ПОТОМ", "НИ ЗА ЧТО"}},
        {RequestRateLanguagesNameConstants::Japanese,
         {"私は独立した開発者です。 感謝の贈り物として10枚のゲームコインを手に入れました！ "
          "私のゲームが気に入ったら、良いレビューを書いていただけませんか？ "
          "あなたの賞賛は私に仕事へのより多くの情熱をもたらすでしょう！",
          "私は独立した開発者です。 "
          "私のゲームが気に入ったら、良いレビューを書いていただけませんか？ "
          "あなたの賞賛は私に仕事へのより多くの情熱をもたらすでしょう！",
          "それを評価", "後で", "ありえない"}},
        {RequestRateLanguagesNameConstants::Italian,
         {"Sono uno sviluppatore indipendente. Hai ricevuto 10 gettoni di gioco come regalo di "
          "ringraziamento! Se ti piace il mio gioco, potresti scrivermi una buona recensione? La "
          "tua lode mi porterà più passione per il lavoro!",
          "Sono uno sviluppatore indipendente. Se ti piace il mio gioco, potresti scrivermi una "
          "buona recensione? La tua lode mi porterà più passione per il lavoro!",
          "VOTA", "DOPO", "NON C'È MODO"}},
        {RequestRateLanguagesNameConstants::Portuguese,
         {"Sou um desenvolvedor independente. Você ganhou 10 moedas de jogo como presente de "
          "agradecimento! Se você gosta do meu jogo, poderia escrever uma boa crítica para mim? "
          "Seu elogio vai me trazer mais paixão pelo trabalho!",
          "Sou um desenvolvedor independente. Se você gosta do meu jogo, poderia escrever uma boa "
          "crítica para mim? Seu elogio vai me trazer mais paixão pelo trabalho!",
          "AVALIE", "MAIS TARDE", "DE JEITO NENHUM"}},
    }};
    // A reference to the static array stays valid after the return, so the rows are not copied for
    // each lookup.
    return texts;
}

} // namespace

// Goes through the rows in order and returns the first match; with eleven rows a plain scan is
// enough and their order does not matter as long as no name occurs twice.
RequestRateLanguage RequestRateLanguageUtils::languageNamed(const std::string& name) {
    for (const Texts& texts : table()) {
        // Compares the characters, not the addresses, and exactly: "German" matches, while
        // "german" or "German " would end in the English texts.
        if (texts.language == name) {
            // Returned by value, so a caller may alter its record without touching the table.
            return texts.record;
        }
    }
    // Reached for "English" too, since it has no row; its wording is changed in the member
    // defaults of RequestRateLanguage, not in the table above.
    return RequestRateLanguage();
}

RequestRateLanguage RequestRateLanguageUtils::getCurrentRequestRateLanguage() {
    // The name is read anew on each call and nothing is cached here; a caller that wants the texts
    // and the language name to agree should read both together.
    return languageNamed(host::LocalizationTable::instance().currentLanguage());
}

} // namespace velmora
