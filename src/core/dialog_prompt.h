// The one-key question in a framed black panel near the top of the screen.
#pragma once

#include <string>
#include <string_view>

namespace vren {

struct Composer;

// What becomes of keys typed before the question.
enum class KeysAhead {
    dropped,  // emptied first: a key meant for the editor does not answer the question
    answer,   // the next key answers, one typed ahead included (the first question of a run)
};

// The colour of the questions and notes the panel shows.
constexpr int kQuestionColour = 14;

// Empties the keyboard (unless keysAhead says otherwise), saves page 0 to
// page 1, shows `prompt` in `colour` inside the panel, waits for a key,
// restores page 0 and returns the key with a-z turned into capitals.
std::string dialogPrompt(Composer& c, std::string_view prompt, int colour, KeysAhead keysAhead = KeysAhead::dropped);

// The panel alone, on page 0: black inside, outlines 9, 11, 9 from outside in.
void drawDialogBox(Composer& c);

}  // namespace vren
