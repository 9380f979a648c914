/*
 * Puts a Composer on its test platform, then fills in key table and banner.
 */
#include "test_composer.h"

#include <utility>

namespace vren::test {

TestComposer::TestComposer(std::string commandLine) : c(tp.platform(), std::move(commandLine)) {
    c.keys = buildKeyCodeTable();
    c.state.bannerText = "PROTOTYPE - JUST FOR FUN";
}

}  // namespace vren::test
