/*
 * Wires the given parts into one Platform, whose key reads pass through a wrapper that shows the
 * picture first.
 */
#include "platform/assembled_platform.h"

#include "platform/run_end.h"

namespace vren {

// Members initialise in declaration order, so fixedClock_ must stay declared before platform_:
// clock() already tests it here.
AssembledPlatform::AssembledPlatform(const PlatformParts& parts)
    : files(parts.drive, parts.currentDirectory),
      fixedClock_(parts.fixedClock ? std::optional<FixedClock>(*parts.fixedClock) : std::nullopt),
      keyboard_(parts.backend, parts.keys),
      console_(parts.backend, parts.console),
      platform_{parts.screen, keyboard_, files, clock(), random, console_} {}

const Clock& AssembledPlatform::clock() const {
    if (fixedClock_) return *fixedClock_;
    return systemClock_;
}

std::string AssembledPlatform::PollingKeyboard::readKey() {
    checkOutsideEnd();  // before a present: the display may be gone or given back
    backend_.present();
    checkBreak();
    return keys_.readKey();
}

// Goes to the device even when keys_ is a script; without a device the key is dropped.
void AssembledPlatform::PollingKeyboard::setCloseKey(std::string key) {
    if (Keyboard* device = backend_.deviceKeyboard()) device->setCloseKey(std::move(key));
}

}  // namespace vren
