// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the language sets. Language-neutral pictures carry only the code names of the
// screens, buttons and files; language pictures carry these words too, so a person sees at once
// which language set the player reads.
#include "tools/demodisc/demo_disc.h"

#include <string>

struct demo_words {
    std::string language; // shown on every picture of the set
    std::string body, mask, tool;
    std::string part_note;  // the line under a data sheet part's heading
    std::string mask_title; // followed by the mask's number
    std::string mask_note;
    std::string question; // followed by the question's number
    std::string answer;   // followed by the answer's letter
    std::string right;    // beside the right answer
    std::string correct, wrong;
    std::string try_again;
    std::string contest;
    std::string submit;
    std::string quiz_intro, start_quiz;
    std::string back;
    std::string exit_title, hidden_hint; // hidden_hint: "%1", "%2" stand for the two keys
};

const demo_words& demo_words_for(demo_lang lang);
