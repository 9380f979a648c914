// DOS names on the host: every path, from the root or relative, is taken
// apart into components below the drive root, so ".." can never leave the
// drive, whichever way the path came (command line, a record, a face name).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/letter_case.h"
#include "platform/run_end.h"

namespace vren {
namespace {

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no
// sequence cut short, no overlong form, nothing above U+10FFFF, no
// surrogate.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return false;
        i += length;
    }
    return true;
}

bool isSeparator(char ch) { return ch == '\\' || ch == '/'; }

bool badNameCharacter(unsigned char ch) { return ch < 32 || std::strchr("*?<>|\"", ch) != nullptr; }

// The entry of `dir` named `name`: the exact name if it exists (a dangling
// link counts), else the first (in sorted order) that differs only in case;
// nothing when there is neither.
std::optional<std::filesystem::path> findEntry(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(dir / hostPath(name), ec))) return dir / hostPath(name);
    std::vector<std::string> matches;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (sameIgnoringCase(candidate, name)) matches.push_back(candidate);
    }
    if (matches.empty()) return std::nullopt;
    return dir / hostPath(*std::min_element(matches.begin(), matches.end()));
}

// Whether a path names its folders plainly: absolute, with no "." or "..".
bool plainAbsolute(const std::filesystem::path& path) {
    if (!path.is_absolute()) return false;
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == "." || part == ".."; });
}

}  // namespace

// A folder's real path is found once a run, one component at a time from the
// root: a component that is no link adds nothing to ask the host, so only
// links are read (a folder that does not exist keeps its name, as
// weakly_canonical does).
std::filesystem::path Files::realFolder(const std::filesystem::path& folder) const {
    if (const auto known = realFolders_.find(folder); known != realFolders_.end()) return known->second;
    std::error_code ec;
    std::filesystem::path real;
    if (!plainAbsolute(folder)) {
        real = std::filesystem::weakly_canonical(folder, ec);
        if (ec) real = folder;
    } else if (folder == folder.root_path()) {
        real = folder;
    } else if (const std::filesystem::path normal = folder.lexically_normal(); !normal.has_filename()) {
        real = realFolder(normal.parent_path());  // a separator at the end
    } else if (normal != folder) {
        real = realFolder(normal);  // separators twice
    } else if (std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::symlink) {
        real = std::filesystem::weakly_canonical(folder, ec);
        if (ec) real = folder;
    } else {
        real = realFolder(folder.parent_path()) / folder.filename();
    }
    return realFolders_.emplace(folder, std::move(real)).first->second;
}

std::filesystem::path Files::realPath(const std::filesystem::path& file, std::error_code& ec) const {
    ec.clear();
    const std::filesystem::file_status st = std::filesystem::symlink_status(file, ec);
    if (ec) return {};
    // A link to the file may be pointed elsewhere by another program: it is
    // read again each time.
    return realPath(file, st.type() == std::filesystem::file_type::symlink, ec);
}

std::filesystem::path Files::realPath(const std::filesystem::path& file, bool isLink, std::error_code& ec) const {
    ec.clear();
    if (isLink || !plainAbsolute(file)) return std::filesystem::canonical(file, ec);
    return realFolder(file.parent_path()) / file.filename();
}

// The components of `inner` below `outer`, or nothing when it lies outside.
std::vector<std::string> Files::partsBelow(const std::filesystem::path& outer,
                                           const std::filesystem::path& inner) const {
    std::error_code ec;
    const auto relative = realFolder(std::filesystem::absolute(inner, ec))
                              .lexically_relative(realFolder(std::filesystem::absolute(outer, ec)));
    std::vector<std::string> parts;
    if (ec || relative.empty() || *relative.begin() == "..") return parts;
    for (const auto& part : relative) {
        if (part != ".") parts.push_back(part.string());
    }
    return parts;
}

std::filesystem::path hostPath(std::string_view name) {
    if (!isUtf8(name)) return std::filesystem::path(std::string(name));
    return host::plainPath(std::filesystem::path(std::u8string(name.begin(), name.end())));
}

std::string FileName::describe() const {
    return dos + " (" + host.string() + ")" + (note.empty() ? "" : ", " + note);
}

Files::Files(std::filesystem::path driveRoot, std::filesystem::path currentDirectory)
    : root_(std::move(driveRoot)) {
    currentParts_ = partsBelow(root_, currentDirectory);
}

// An entry found stays found for the run: the game system's files are
// replaced under their own names, never renamed away. A name not found is
// looked for again, since the run itself or another program may create it.
std::filesystem::path Files::entry(const std::filesystem::path& dir, const std::string& name) const {
    std::filesystem::path asWritten = dir / hostPath(name);
    if (const auto known = found_.find(asWritten); known != found_.end()) return known->second;
    std::optional<std::filesystem::path> entry = findEntry(dir, name);
    if (!entry) return asWritten;
    return found_.emplace(std::move(asWritten), std::move(*entry)).first->second;
}

std::filesystem::path Files::resolve(std::string_view dosPath, FailingOperation where) const {
    return locate(dosPath, where).host;
}

FileName Files::locate(std::string_view dosPath, FailingOperation where) const {
    const std::string asGiven(dosPath);
    bool fromRoot = false;
    if (dosPath.size() >= 2 && dosPath[1] == ':' && std::isalpha(static_cast<unsigned char>(dosPath[0]))) {
        dosPath.remove_prefix(2);
        fromRoot = true;
    }
    if (!dosPath.empty() && isSeparator(dosPath.front())) fromRoot = true;

    std::vector<std::string> parts = fromRoot ? std::vector<std::string>{} : currentParts_;
    std::size_t i = 0;
    while (i < dosPath.size()) {
        std::size_t end = i;
        while (end < dosPath.size() && !isSeparator(dosPath[end])) ++end;
        std::string name(dosPath.substr(i, end - i));
        i = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!parts.empty()) parts.pop_back();  // the drive root is its own parent
            continue;
        }
        parts.push_back(std::move(name));
    }
    FileName file{"", root_, driveNote_};
    for (const auto& part : parts) {
        file.dos += "\\" + part;
        file.host = entry(file.host, part);
    }
    if (file.dos.empty()) file.dos = "\\";
    if (std::any_of(asGiven.begin(), asGiven.end(), [](char ch) { return badNameCharacter(ch); })) {
        failureStop("Bad file name", file.describe(), where);
    }
    return file;
}

void Files::closeAllFiles() {
    if (open_ != nullptr) open_->close();
}

}  // namespace vren
