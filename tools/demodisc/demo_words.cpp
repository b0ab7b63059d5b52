// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_words.h"

// Holds the words of both language sets and returns a reference to one of them, built on first use
// and kept until the program ends. Any language but German gets English.
const demo_words& demo_words_for(demo_lang lang)
{
    // Filled by position: the order must follow the fields of demo_words, in both sets.
    static const demo_words english = {
        "English",
        "Body",
        "Mask",
        "Tool",
        "The text of the part you pressed.",
        "Mask",
        "The text of the mask you pressed.",
        "Question",
        "Answer",
        "right",
        "correct",
        "wrong",
        "Try again",
        "To the contest",
        "Submit",
        "Four questions, three answers each.",
        "Start the quiz",
        "Back",
        "Goodbye",
        "Hidden: press %1, then %2, then click free space",
    };
    // Umlauts are UTF-8 bytes. A literal is split where a letter such as c follows, which would
    // otherwise be read as part of the hex escape.
    static const demo_words german = {
        "Deutsch",
        "K\xC3\xB6rper",
        "Maske",
        "Werkzeug",
        "Der Text des gedr\xC3\xBC"
        "ckten Teils.",
        "Maske",
        "Der Text der gedr\xC3\xBC"
        "ckten Maske.",
        "Frage",
        "Antwort",
        "richtig",
        "richtig",
        "falsch",
        "Noch einmal",
        "Zum Gewinnspiel",
        "Abschicken",
        "Vier Fragen, je drei Antworten.",
        "Quiz beginnen",
        "Zur\xC3\xBC"
        "ck",
        "Auf Wiedersehen",
        "Versteckt: %1, dann %2, dann auf freie Fl\xC3\xA4"
        "che klicken",
    };
    return lang == demo_lang::german ? german : english;
}
