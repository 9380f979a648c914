// Placeholder until this piece is built.
#include "setup/config_file.h"

#include "platform/run_end.h"
#include "run/composer.h"

namespace vren {

int recordCount(std::int64_t, int) { return 0; }
void forEachConfigRecord(Composer&, const std::function<bool(int, const ConfigRecord&)>&) {}
// Gives 25 blanks rather than an empty text, so the name is empty only once trailing blanks are
// removed, as runNewGameSetup does before storing it.
void loadOwnPlayerName(Composer& c) { c.ownPlayerName = std::string(25, ' '); }
void addDirectoryRecord(Composer&, std::string_view) {}
void changeDirectoryRecord(Composer&, int, std::string_view) {}
void markDirectoryRecordDeleted(Composer&, int) {}

}  // namespace vren
