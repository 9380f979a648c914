// What a check of a drive may ask about a file without changing anything:
// whether a side record waits beside it, and whether this user may write it.
#include <cerrno>

#include "platform/files/files.h"
#include "platform/files/host_calls.h"
#include "platform/files/write_journal.h"

namespace vren {

Files::PendingWrite Files::pendingWrite(std::string_view dosPath, FailingOperation where) const {
    const FileName name = locate(dosPath, where);
    std::error_code ec;
    std::filesystem::path target = realPath(name.host, ec);
    if (ec) target = realFolder(name.host.parent_path()) / name.host.filename();
    const auto journal = journalPath(target);
    if (!std::filesystem::exists(std::filesystem::symlink_status(journal, ec))) return PendingWrite::none;
    host::Handle file;
    host::FileStatus st;
    // Without its file, the next opener makes a new one, which no journal fits.
    if (host::openForReading(target, file) != 0 || host::status(file, st) != 0) return PendingWrite::dropped;
    JournalCall call = JournalCall::none;
    JournalEntry entry;
    if (judgeJournal(file, st, journal, call, entry) != 0) return PendingWrite::dropped;
    if (call == JournalCall::none) return PendingWrite::none;
    return call == JournalCall::finish ? PendingWrite::finished : PendingWrite::dropped;
}

int Files::writeRefusal(std::string_view dosPath, FailingOperation where) const {
    const FileName name = locate(dosPath, where);
    host::FileStatus st;
    if (host::pathStatus(name.host, st) != 0) {
        const auto folder = name.host.parent_path();
        host::FileStatus fs;
        if (host::pathStatus(folder, fs) != 0 || fs.kind != host::FileKind::folder) return ENOENT;
        return host::folderWritable(folder) ? 0 : EACCES;
    }
    // A pipe or a device is never opened: opening one may wait, or act.
    if (st.kind != host::FileKind::regular) return st.kind == host::FileKind::folder ? EISDIR : ENXIO;
    host::Handle file;
    if (const int error = host::openExistingForWriting(name.host, file)) return error;
    return (st.mode & 0222) == 0 ? EACCES : 0;
}

}  // namespace vren
