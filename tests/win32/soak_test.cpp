// Keystroke soak: random operator actions on tgdelta.exe with a fixed seed, real input. After
// every action the result boxes show exactly what the computation gives for the fields' texts,
// or blanks, or (after an error) the texts they had. Afterwards tgdelta-calc.exe, in processes
// of its own, computes every figure the window showed from the same texts, and must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/phase.h"
#include "driver.h"
#include "record_fixture.h"
#include "test_readings.h"

namespace tgdelta::win32test {
namespace {

int SoakActions() {
  const char* n = std::getenv("TGDELTA_SOAK_ACTIONS");
  return n ? std::atoi(n) : 2000;
}

struct Shown {
  int action;
  testing::PlainReadings readings;
  std::string results;  // "tg|cx"
};

class Soak {
 public:
  explicit Soak(Program& p) : p_(p) {}

  // One random operator action.
  void Act(std::mt19937& rng) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int choice = pick(100);
    if (choice < 38) {
      p_.Type(std::string(1, static_cast<char>('0' + (pick(3) == 0 ? 0 : pick(10)))));
    } else if (choice < 40) {
      // A long run of digits (a key held down, a tiny reading "0.000...3"): the way to the
      // range limits of the stored numbers. The run stops at an error box.
      std::string run = pick(2) ? "0." : "";
      const int length = 20 + pick(26);
      for (int k = 0; k < length; ++k)
        run += static_cast<char>('0' + (pick(4) == 0 ? 1 + pick(9) : 0));
      run += static_cast<char>('1' + pick(9));
      for (char c : run) {
        p_.Type(std::string(1, c));
        if (!p_.Boxes().empty()) break;
      }
    } else if (choice < 44) {
      p_.Type(".");
    } else if (choice < 47) {
      p_.Type(",");
    } else if (choice < 52) {
      p_.Type("-");
    } else if (choice < 58) {
      p_.Key(VK_BACK);
    } else if (choice < 60) {
      p_.Key(VK_DELETE);
    } else if (choice < 66) {
      static const WORD kCaret[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
      p_.Key(kCaret[pick(6)], pick(4) == 0 ? kShift : kNone);
    } else if (choice < 76) {
      static const unsigned kWith[] = {kNone, kNone, kNone, kShift, kCtrl, kAlt};
      p_.Key(VK_RETURN, kWith[pick(6)]);
    } else if (choice < 79) {
      p_.Key(VK_TAB);
    } else if (choice < 81) {
      p_.Key(VK_TAB, kShift);
    } else if (choice < 83) {
      p_.Type(pick(2) ? "e" : "q");
    } else if (choice < 86) {
      p_.Click("CheckBox2", 8, 8);
    } else if (choice < 90) {
      p_.Click(pick(2) ? "RadioButton3" : "RadioButton4", 6, 8);
    } else if (choice < 94) {
      p_.Click(pick(2) ? "RadioButton1" : "RadioButton2", 6, 8);
    } else if (choice < 95) {
      const RECT r = p_.Rect(pick(2) ? "GroupBox3" : "GroupBox4");
      p_.ClickAt({r.right - 8, r.bottom - 6});
    } else {
      std::vector<const char*> shown{"Edit2", "Edit4"};
      if (p_.Checked("CheckBox2")) shown.insert(shown.end(), {"Edit1", "Edit3"});
      p_.Click(shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))], 5 + pick(100),
               10);
    }
  }

  testing::PlainReadings Readings() const {
    testing::PlainReadings r;
    r.co50_7 = p_.Checked("RadioButton3");
    r.r4_3183 = p_.Checked("RadioButton1");
    r.twoPhase = p_.Checked("CheckBox2");
    r.c4Zero = p_.Text("Edit2");
    r.r3Zero = p_.Text("Edit4");
    r.c4Inverted = p_.Text("Edit1");
    r.r3Inverted = p_.Text("Edit3");
    return r;
  }

 private:
  Program& p_;
};

bool Figures(const std::string& results) {
  const auto bar = results.find('|');
  return results.find_first_not_of(' ') < bar &&
         results.find_first_not_of(' ', bar + 1) != std::string::npos;
}

std::string Tabbed(const std::string& results) {
  std::string line = results;
  line[line.find('|')] = '\t';
  return line;
}

// tgdelta-calc.exe --batch over the readings of `shown`, all of one Co and R4 choice, in a
// process of its own; returns its output lines.
std::vector<std::string> CalcLines(const std::vector<const Shown*>& shown) {
  const testing::PlainReadings& first = shown.front()->readings;
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring input = std::wstring(folder) + L"tgdelta_soak_in.txt";
  const std::wstring output = std::wstring(folder) + L"tgdelta_soak_out.txt";
  std::string lines;
  for (const Shown* s : shown) {
    const testing::PlainReadings& r = s->readings;
    lines += r.c4Zero + "\t" + r.r3Zero;
    if (r.twoPhase) lines += "\t" + r.c4Inverted + "\t" + r.r3Inverted;
    lines += "\n";
  }
  FILE* file = _wfopen(input.c_str(), L"wb");
  if (!file) throw Failure("the batch input cannot be written");
  std::fwrite(lines.data(), 1, lines.size(), file);
  std::fclose(file);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0,
                          nullptr);
  HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  std::wstring command = L"\"" + Paths::calc + L"\" --co " + (first.co50_7 ? L"50.7" : L"49.71") +
                         L" --r4 " + (first.r4_3183 ? L"3183" : L"318.3") + L" --batch";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(Paths::calc.c_str(), command.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  CloseHandle(in);
  CloseHandle(out);
  if (!started) throw Failure("tgdelta-calc.exe cannot be started");
  const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) throw Failure("tgdelta-calc.exe did not finish");

  std::vector<std::string> result;
  file = _wfopen(output.c_str(), L"rb");
  if (!file) throw Failure("the batch output cannot be read");
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.push_back(line);
    start = end + 1;
  }
  DeleteFileW(input.c_str());
  DeleteFileW(output.c_str());
  return result;
}

TEST(Soak, RandomOperatorActionsShowWhatTgdeltaCalcComputes) {
  RecordFolder folder(L"soak");
  Program p;
  Soak soak(p);
  std::mt19937 rng(20261215);
  const int actions = SoakActions();
  int errorsSeen = 0;
  bool stale = false;  // the boxes keep texts from before an error
  std::string previous = p.Results();
  std::vector<Shown> shown;
  // Now and then the measurement shown is added to the record (Ctrl+R), from a generator of its
  // own: the operator's actions stay those of the soak without the record.
  std::mt19937 recordRng(15);
  std::size_t recorded = 0;
  p.AllowBoxes(true);
  for (int i = 0; i < actions; ++i) {
    soak.Act(rng);
    if (!p.Boxes().empty()) {
      const ErrorBox box = p.CloseBox();
      ++errorsSeen;
      EXPECT_TRUE(box.text == "Floating point overflow." ||
                  box.text == "Floating point division by zero." ||
                  box.text == "Invalid floating point operation.")
          << "action " << i << ": " << box.text;
      previous = p.Results();
      stale = true;
      continue;
    }
    const std::string now = p.Results();
    if (now != previous) stale = false;
    previous = now;
    if (!Figures(now) || stale) continue;
    const testing::PlainReadings readings = soak.Readings();
    CalcState fresh;
    ResultTexts expected;
    try {
      expected = ComputeResults(fresh, readings);
    } catch (const Exception& e) {
      FAIL() << "action " << i << ": shown " << now << " for readings that fail: " << e.Message();
    }
    ASSERT_EQ(now, expected.tanDelta + "|" + expected.cx) << "action " << i;
    shown.push_back({i, readings, now});
    if (recordRng() % 12 == 0) {
      p.Key('R', kCtrl);
      ++recorded;
      ASSERT_EQ(p.Results(), now) << "action " << i << ": Ctrl+R changed the results";
      ASSERT_TRUE(p.Boxes().empty()) << "action " << i;
    }
  }
  p.AllowBoxes(false);

  // tgdelta-calc.exe on the same texts, one process per Co and R4 choice.
  std::map<std::pair<bool, bool>, std::vector<const Shown*>> byChoice;
  for (const Shown& s : shown) byChoice[{s.readings.co50_7, s.readings.r4_3183}].push_back(&s);
  std::size_t compared = 0;
  for (const auto& [choice, group] : byChoice) {
    const std::vector<std::string> lines = CalcLines(group);
    ASSERT_GE(lines.size(), group.size());
    for (std::size_t k = 0; k < group.size(); ++k, ++compared)
      EXPECT_EQ(lines[k], Tabbed(group[k]->results)) << "action " << group[k]->action;
  }
  std::printf(
      "soak: %d actions, %zu figures held against tgdelta-calc, %d error boxes, %zu rows "
      "recorded\n",
      actions, compared, errorsSeen, recorded);
  // Every row added is in the journal, and tgdelta-calc computes its figures from its readings.
  EXPECT_EQ(folder.Rows().size(), recorded);
  EXPECT_EQ(Audit(folder.Journal()), 0);
  EXPECT_GT(compared, static_cast<std::size_t>(actions / 10));  // the soak really saw figures
}

}  // namespace
}  // namespace tgdelta::win32test
