// Records of fixed fields as text: the hand-over record \VREN\VREN-IN.DAT and
// the outgoing message \VREN\VREN-OUT.DAT.
//
// A source is "name = value" lines; "name += value" appends. A value loses
// its surrounding blanks unless it stands in double quotes; escapes ("\xNN")
// are decoded after that. Every byte of the record belongs to a field, the
// ranges the composer does not use included, so a dump names them all.
// Further lines:
//   bodyLine = text     adds a message line of 70 characters; "{body}" in a
//                       value stands for the lines run together without
//                       trailing blanks, as the composer writes a message.
//   rest = bytes        the bytes of the file after the record's fields.
//   fileLength = N      the file is N bytes, shorter than the fields.
// Unset bytes are blanks. A ":" in a body line or in a field whose text
// becomes one field of a message would split it; it is taken only as "\x3A".
// A dump gives a message's body, the field after "VRENMESS=", as body lines
// whenever they say it exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vren::records {

enum class FieldKind {
    plain,
    oneField,  // becomes one field of a message: a plain ":" would split it
    message,   // a whole message; its dump gives the body as body lines
};

struct FieldLayout {
    const char* name;
    int offset;
    int width;
    FieldKind kind;
};

struct RecordLayout {
    const char* what;  // for messages: "the hand-over record"
    int length;        // the bytes the fields cover
    std::vector<FieldLayout> fields;
};

const RecordLayout& handoverLayout();
const RecordLayout& outgoingLayout();

// The file's bytes; throws SourceFaults with every fault of the source.
std::string fieldRecordBytes(const RecordLayout& layout, std::string_view source);

// The source of a file of this layout; writing it gives the same bytes.
std::string fieldRecordSource(const RecordLayout& layout, std::string_view fileBytes);

}  // namespace vren::records
