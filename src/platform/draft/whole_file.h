// Writes a small file whole: `text` into `temporary` beside it (in
// `folder`, made when missing, for the owner only), sent on its way to the
// disk and renamed over `file`, so the file holds its old or its whole new
// text, whatever becomes of the process.
// Safe to call from a signal handler (POSIX) or a console control handler
// (Windows): it takes no locks and allocates nothing. False, with errno set,
// when it failed; the temporary file is gone then.
#pragma once

#include <string>

namespace vren {

bool writeWholeFile(const char* folder, const char* file, const char* temporary, const std::string& text);

}  // namespace vren
