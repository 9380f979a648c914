// A fresh message identifier: hh.mm.ss.N with N from 0 to 199999.
#pragma once

namespace vren {

struct Composer;

void makeMessageId(Composer& c);

}  // namespace vren
