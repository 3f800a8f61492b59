// unitctl tells the truth about the demo unit's SIM and modem: PIN checking as the SIM knows it,
// no code sent to a SIM that does not ask for it, the tries left and a guard before the last one,
// texts that one SMS cannot carry refused, and codes masked in every spelling of a raw command.
#include <filesystem>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(UnitctlTest, PinCheckingIsReadAsTheSimTellsIt) {
  // A SIM that asks for its PIN has PIN checking on.
  const Result asking = sim({"sim", "pin-check"});
  EXPECT_EQ(asking.exitCode, 0) << asking.err;
  EXPECT_EQ(asking.out, "PIN checking: on (the SIM asks for its PIN)\n");
  EXPECT_EQ(sim({"--json", "sim", "pin-check"}).out, "{\n    \"pinChecking\": true\n}\n");

  ASSERT_EQ(sim({"sim", "pin-check", "off"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  EXPECT_EQ(sim({"sim", "pin-check"}).out, "PIN checking: off\n");

  // A SIM that wants its PUK does not say: unknown, exit 1 with why.
  ASSERT_EQ(sim({"sim", "pin-check", "on"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  for (int i = 0; i < 3; ++i) sim({"sim", "pin", "--yes"}, {{"UNITCTL_PIN", "9999"}});
  ASSERT_EQ(sim({"sim", "status"}).out, "SIM status: Need PUK\n");
  const Result blocked = sim({"sim", "pin-check"});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.out, "");
  EXPECT_TRUE(has(blocked.err, "PIN checking unknown: the SIM wants its PUK first")) << blocked.err;
}

TEST_F(UnitctlTest, AReadySimGetsNoPin) {
  ASSERT_EQ(sim({"sim", "pin-check", "off"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  const Result r = sim({"--verbose", "sim", "pin"}, {{"UNITCTL_PIN", "0000"}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "SIM status: Ready\n");
  EXPECT_TRUE(has(r.err, "the SIM is ready and needs no PIN; nothing was sent")) << r.err;
  EXPECT_FALSE(has(r.err, "late"));
  EXPECT_FALSE(has(r.err, "AT+CPIN=")) << "no PIN sent";
  // The card still has all its tries.
  EXPECT_TRUE(has(sim({"at", "AT+CPINR=\"SIM PIN\""}).out, "+CPINR: \"SIM PIN\",3,3"));
  // Nor a PUK.
  const Result puk = sim({"sim", "puk"}, {{"UNITCTL_PUK", "12345678"}, {"UNITCTL_NEW_PIN", "1111"}});
  EXPECT_EQ(puk.exitCode, 0);
  EXPECT_TRUE(has(puk.err, "needs no PUK")) << puk.err;
}

TEST_F(UnitctlTest, TriesLeftAreToldAndTheLastOneIsGuarded) {
  const Result first = sim({"sim", "pin"}, {{"UNITCTL_PIN", "1111"}});
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_TRUE(has(first.err, "the SIM refused the PIN (2 tries left)")) << first.err;
  EXPECT_TRUE(has(sim({"sim", "pin"}, {{"UNITCTL_PIN", "2222"}}).err, "(1 try left)"));

  // From the environment the last try needs --yes; nothing is sent without it.
  const Result guarded = sim({"--verbose", "sim", "pin"}, {{"UNITCTL_PIN", "3333"}});
  EXPECT_EQ(guarded.exitCode, 1);
  EXPECT_TRUE(has(guarded.err, "the SIM takes one more PIN try")) << guarded.err;
  EXPECT_TRUE(has(guarded.err, "--yes"));
  EXPECT_FALSE(has(guarded.err, "AT+CPIN=")) << guarded.err;
  // Commands that enter the PIN on the way are guarded as well.
  EXPECT_EQ(sim({"sms", "+15550100", "hello"}, {{"UNITCTL_PIN", "3333"}}).exitCode, 1);
  EXPECT_EQ(sim({"sim", "status"}).out, "SIM status: Need PIN\n");

  const Result last = sim({"sim", "pin", "--yes"}, {{"UNITCTL_PIN", "3333"}});
  EXPECT_EQ(last.exitCode, 1);
  EXPECT_TRUE(has(last.err, "warning: the SIM takes one more PIN try")) << last.err;
  EXPECT_TRUE(has(last.err, "the SIM refused the PIN (0 tries left); it now wants its PUK (unitctl sim puk)"))
      << last.err;

  // A fourth PIN is not sent to a SIM that wants its PUK.
  const Result fourth = sim({"--verbose", "sim", "pin", "--yes"}, {{"UNITCTL_PIN", "1234"}});
  EXPECT_EQ(fourth.exitCode, 1);
  EXPECT_TRUE(has(fourth.err, "the SIM wants its PUK, not the PIN; nothing was sent")) << fourth.err;
  EXPECT_FALSE(has(fourth.err, "AT+CPIN=")) << fourth.err;

  const Result wrongPuk = sim({"sim", "puk"}, {{"UNITCTL_PUK", "87654321"}, {"UNITCTL_NEW_PIN", "1234"}});
  EXPECT_EQ(wrongPuk.exitCode, 1);
  EXPECT_TRUE(has(wrongPuk.err, "the SIM refused the PUK (9 tries left)")) << wrongPuk.err;
  EXPECT_EQ(sim({"sim", "puk"}, {{"UNITCTL_PUK", "12345678"}, {"UNITCTL_NEW_PIN", "1234"}}).exitCode, 0);
}

TEST_F(UnitctlTest, SmsTextsThatOneMessageCannotCarryAreRefused) {
  ASSERT_EQ(sim({"sim", "pin-check", "off"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  const Result german = sim({"--verbose", "sms", "+15550100", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"});
  EXPECT_EQ(german.exitCode, 2);
  EXPECT_TRUE(has(german.err, "TEXT: \"\xC3\xBC\" (U+00FC, character 3) cannot be sent")) << german.err;
  EXPECT_FALSE(has(german.err, "AT+CMGS")) << "nothing sent";
  for (const std::string& text : {std::string(161, 'a'), std::string(2000, 'a'), std::string(159, 'a') + "{"}) {
    const Result r = sim({"sms", "+15550100", text});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(has(r.err, "characters, one SMS holds 160")) << r.err;
  }
  const Result full = sim({"sms", "+15550100", std::string(158, 'a') + "}"});
  EXPECT_EQ(full.exitCode, 0) << full.err;
  EXPECT_TRUE(has(full.err, "SMS sent."));
}

TEST_F(UnitctlTest, CodesAreMaskedInEverySpellingOfARawCommand) {
  for (const std::string& command :
       {std::string("AT+CPIN = \"1234\""), std::string("ATE1;+CPIN=\"1234\""), std::string("at+cpin=1234"),
        std::string("AT+CLCK=\"SC\",0,\"1234\""), std::string("AT + CPWD=\"SC\",\"1234\",\"5678\"")}) {
    const Result r = sim({"--verbose", "at", command});
    EXPECT_FALSE(has(r.out + r.err, "1234")) << command << "\n" << r.out << r.err;
    EXPECT_FALSE(has(r.out + r.err, "5678")) << command;
    EXPECT_TRUE(has(r.out, "****")) << r.out;
  }
}

TEST_F(UnitctlTest, BadInputIsNamed) {
  const Result serial = sim({"serial", "write", "VST2607A 0001234"});
  EXPECT_EQ(serial.exitCode, 2);
  EXPECT_TRUE(has(serial.err, "a blank at character 9")) << serial.err;
  EXPECT_TRUE(has(sim({"serial", "write", "VST2607A\xC3\xBC" "0001234"}).err, "\"\xC3\xBC\" at character 9"));

  const Result dish = sim({"info"}, {{"VESTRANO_SIM_DISH_OFFSET", "abc"}});
  EXPECT_EQ(dish.exitCode, 1);
  EXPECT_TRUE(has(dish.err, "VESTRANO_SIM_DISH_OFFSET=abc is not a number of degrees")) << dish.err;
}

TEST_F(UnitctlTest, TuneSpellingsWorkInTpSet) {
  const Result r = sim({"tp", "set", "3", "polarization=H", "standard=S2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Result list = sim({"--json", "tp", "list"});
  EXPECT_TRUE(has(list.out, "\"polarization\": \"HORIZONTAL\"")) << list.out;
  EXPECT_EQ(sim({"tp", "set", "3", "polarization=v"}).exitCode, 0);
  // Config diff names the fields as tp list does.
  ASSERT_EQ(sim({"config", "read", "--out", file("before.bin")}).exitCode, 0);
  ASSERT_EQ(sim({"tp", "set", "3", "min_mer=7.5"}).exitCode, 0);
  const Result diff = sim({"--json", "config", "diff", file("before.bin"), "device"});
  EXPECT_TRUE(has(diff.out, "\"min_mer\": 7.5")) << diff.out;
  EXPECT_FALSE(has(diff.out, "MinMER"));
}

TEST_F(UnitctlTest, EveryCommandGivesOneJsonResult) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"--json", "leds", "green", "red"}, {"--json", "log", "clear", "--yes"}}) {
    const Result r = sim(command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"done\": true")) << r.out;
  }
  EXPECT_EQ(sim({"--json", "log", "--format", "table"}).exitCode, 2);
  EXPECT_EQ(sim({"--json", "config", "read"}).exitCode, 2);
}

TEST_F(UnitctlTest, OutputErrorsEndQuietlyOrOnce) {
  const std::string env = "XDG_STATE_HOME=" + quote((m_folder / "state").string()) + " VESTRANO_SIM_VIRTUAL_TIME=1 ";
  const std::string unitctl = quote(UNITCTL_PATH) + " --simulate ";
  // A reader that goes away: no message.
  const Result pipe = shell(env + unitctl + "--json tp list 2>" + quote(file("pipe.err").string()) + " | head -c 1");
  EXPECT_EQ(readFile(file("pipe.err")).find("cannot write"), std::string::npos) << readFile(file("pipe.err"));
  // A full disk: said once.
  const Result full = shell("sh -c " + quote(env + unitctl + "info >/dev/full"));
  EXPECT_EQ(full.exitCode, 1);
  const std::string said = "cannot write to the standard output";
  EXPECT_EQ(full.out.find(said), full.out.rfind(said)) << full.out;

  // Over the file-size limit: no "written", the old value kept, no temporary left.
  const Result limited =
      shell("cd " + quote(m_folder.string()) + " && (ulimit -f 1; " + env + unitctl + "config set interval 45)");
  EXPECT_EQ(limited.exitCode, 1) << limited.out;
  EXPECT_FALSE(has(limited.out, "written")) << limited.out;
  EXPECT_TRUE(has(limited.out, "File too large")) << limited.out;
  EXPECT_EQ(sim({"config", "get", "interval"}).out, "60\n");
  for (const auto& entry : std::filesystem::directory_iterator(m_folder / "state" / "vestrano"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(UnitctlTest, EachDamagedStateFileIsKept) {
  ASSERT_EQ(sim({"info"}).exitCode, 0);
  writeFile(stateFile(), "first");
  EXPECT_TRUE(has(sim({"info"}).err, "simulated-unit.bin.damaged)"));
  writeFile(stateFile(), "second");
  EXPECT_TRUE(has(sim({"info"}).err, "simulated-unit.bin.damaged.2)"));
  EXPECT_EQ(readFile(stateFile().string() + ".damaged"), "first");
  EXPECT_EQ(readFile(stateFile().string() + ".damaged.2"), "second");
}

TEST_F(UnitctlTest, ASecondCommandSaysWhatItWaitsFor) {
  ASSERT_EQ(sim({"info"}).exitCode, 0);
  // Another program holds the unit for a moment.
  const std::string lock = stateFile().string() + ".lock";
  // unitctl starts once the holder has the lock, and waits for it whatever the holder's time.
  const std::string held = file("held").string();
  const Result r = shell("sh -c " + quote("flock -n " + quote(lock) + " sh -c 'touch " + held + "; sleep 1' & " +
                                          "while [ ! -e " + quote(held) + " ]; do sleep 0.05; done; XDG_STATE_HOME=" +
                                          quote((m_folder / "state").string()) + " VESTRANO_SIM_VIRTUAL_TIME=1 " +
                                          quote(UNITCTL_PATH) + " --simulate info; rc=$?; wait $! && exit $rc"));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(has(r.out, "waiting for the simulated unit (in use by")) << r.out;
}

}  // namespace
}  // namespace clitest
