// The reply as the end-to-end tests set it up: an incoming message from
// DESMOND to MARGOT in \VREN\VREN-IN.DAT, faces for both, the configuration
// file, and the outgoing record the game system expects back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/config_file.h"
#include "core/handover_record.h"
#include "image_fixtures.h"
#include "run_binary.h"

namespace vren::test {

inline const std::string kAccept = "{F2}Y{ENTER}";

inline std::string line70(std::string text) {
    text.resize(70, ' ');
    return text;
}

// The 1526 bytes of the outgoing record: text, addressee, kind.
inline std::string outgoingRecord(const std::string& text, const std::string& addressee) {
    std::string bytes = text.substr(0, 1500);
    bytes.resize(1500, ' ');
    std::string name = addressee.substr(0, 25);
    name.resize(25, ' ');
    return bytes + name + "M";
}

// The incoming message from DESMOND to MARGOT, in the layout the composer writes.
struct Incoming {
    std::string game = "VREN CONQUEST";
    std::string round = "GAME 0042";
    std::string date = "22-12-93";
    std::string id = "09.41.27.18305";
    std::string sender = "DESMOND";
    std::string addressee = "MARGOT";
    std::string subject = "THE NORTH GATE";
    std::string body = line70("HOW ARE YOU?") + "FINE.";
    std::string text() const {
        return game + ":" + round + ":" + date + ":" + id + ":0:M:MESS=1:" + sender + ":" + addressee + ":" + subject +
               ":PLAY=2:" + sender + ":Y:" + addressee + ":Y:VRENMESS=" + body + ":STOP";
    }
};

class Reply : public ::testing::Test {
protected:
    void SetUp() override {
        writeBackdropAndFont(drive);
        config(configRecordBytes('A', "MARGOT"));
        drive.write("VREN/FACES/MARGOT.FCE", imageFile(patternPicture(48, 50, 1)));
        drive.write("VREN/FACES/DESMOND.FCE", imageFile(patternPicture(48, 50, 2)));
        drive.write("VREN/FACES/NPH.FCE", imageFile(solidPicture(48, 50, 5)));
        drive.write("VREN/FACES/NPY.FCE", imageFile(solidPicture(48, 50, 6)));
    }
public:
    // The configuration file: `own` (the own-player record, or any other)
    // before the face directory and the two players' face records.
    void config(const std::string& own) {
        drive.write("VREN/VREN-CFG.DAT", own + configRecordBytes('P', "\\VREN\\FACES\\") + faceRecord("MARGOT") +
                                             faceRecord("DESMOND"));
    }

protected:
    static std::string faceRecord(const std::string& name) {
        return configRecordBytes('C', "N" + line70(name).substr(0, 25) + name);
    }
    void handover(const Incoming& in) { handoverText(in.text()); }
    void handoverText(const std::string& messageText) {
        HandoverRecord h;
        h.bytes.assign(HandoverRecord::kLength, ' ');
        h.set(HandoverRecord::kPacketFileName, "VRENNET.QWK");
        h.set(HandoverRecord::kGameName, "VREN CONQUEST");
        ASSERT_LE(messageText.size(), 1500u);
        h.set(HandoverRecord::kMessageText, messageText);
        drive.write("VREN/VREN-IN.DAT", h.bytes);
    }
    BinaryRun run(const std::string& keys, long fileSizeLimitBytes = -1) {
        return runVrenmess(drive, {.keys = keys, .fileSizeLimitBytes = fileSizeLimitBytes});
    }
    std::string out() { return drive.read("VREN/VREN-OUT.DAT"); }
    TempDrive drive;
};

// The quoted lines as the import makes them; line 1 comes back from the line
// editor 70 characters long, the others stay as quoted.
inline const std::string kQuotedBody = "*>HOW ARE YOU?" + std::string(56, ' ') + "*>FINE.";

}  // namespace vren::test
