// One list of what a run left out, repaired, guessed or cut short, from reading the file to
// writing the result. Each stage appends; vexhost prints the list on stderr and puts it in the
// report, so nothing is dropped without a word.
#pragma once

#include <string>
#include <vector>

namespace drawingio {

struct Note {
    std::string code;   // short stable key, e.g. "left-out-spline", "joined-gap", "stray-endsec"
    std::string text;   // one readable English sentence
    std::string where;  // the file and line, the entity or the place; empty when it is the whole drawing
};

using Notes = std::vector<Note>;

inline void AddNote(Notes& notes, std::string code, std::string text, std::string where = {}) {
    notes.push_back(Note{std::move(code), std::move(text), std::move(where)});
}

}  // namespace drawingio
