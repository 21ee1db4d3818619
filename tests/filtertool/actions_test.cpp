// The commands of the filter list with their questions, messages and records.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "filtertool/categories.h"
#include "filtertool/dlgfixture.h"

using namespace tl::flt;
using namespace quendle;

namespace {

const QString kDec = "Fixture MPEG-1 Video Decoder";
const QString kSpl = "Fixture MPEG-1 Splitter";
// Record lines take the form module path, "?", filter name, CRLF. Both fixture filters share this
// module path.
const std::string kTwo = FX_TWO_FILTERS;

// Scans the legacy filter category for the entry whose CLSID string parses to clsid, then returns
// the merit from its FilterData. If no entry matches, or the entry has no FilterData, it returns
// the sentinel below. If FilterData does not parse, it returns a default RegFilter2's merit.
uint32_t storedMerit(const Guid& clsid) {
  FilterStore s;
  std::vector<PropertyBag> all;
  s.createClassEnumerator(CLSID_LegacyAmFilterCategory, all);
  for (auto& b : all) {
    std::string id, data;
    if (b.readString("CLSID", id) && fromString(id) == clsid && b.readBytes("FilterData", data))
      return parseFilterData(data).value_or(RegFilter2{}).merit;
  }
  return 0xDEADBEEF;  // not registered
}

// True when storedMerit found a matching entry with FilterData, i.e. the result is not the
// sentinel.
bool registered(const Guid& clsid) { return storedMerit(clsid) != 0xDEADBEEF; }

}  // namespace

TEST(Actions, MeritChangeIsRecordedAndUndoneByRegisteringAgain) {
  fx::TempStore t;
  t.registerTwoFilters();
  fx::ScriptedDlg d;
  d.pick(kAllFilters, kDec);
  // The answer is read as hex, so "7FFFFF" is stored as 0x7FFFFF and shown in the list as
  // "0x007fffff".
  d.meritAnswer = "7FFFFF";
  d.OnChangeMerit();
  // The dialog offers the merit in effect before the change as eight hex digits, here the fixture
  // decoder's 0x600000.
  EXPECT_EQ(d.meritShown, "00600000");
  EXPECT_TRUE(d.messages.empty());
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x7FFFFFu);
  EXPECT_EQ(t.readRecords(false), kTwo + "?" + kDec.toStdString() + "\r\n");
  EXPECT_EQ(d.selectedName(), kDec);
  EXPECT_EQ(d.rowText(d.selectedRow(), 1), "0x007fffff");

  // The same merit again: nothing changes, nothing is said.
  d.OnChangeMerit();
  // The second call offers the merit just stored. Answering with the same value leaves both the
  // store and the records untouched.
  EXPECT_EQ(d.meritShown, "007fffff");
  EXPECT_TRUE(d.messages.empty());
  // Another change of the same filter keeps one record; a new one goes first.
  d.meritAnswer = "";
  // An empty answer stores merit 0. The decoder already has a record, so it gets no second line.
  d.OnChangeMerit();
  EXPECT_EQ(storedMerit(fx::kDecoder), 0u);
  d.pickRow(kSpl);
  d.meritAnswer = "1";
  d.OnChangeMerit();
  // The splitter's new record goes before the decoder's older one.
  EXPECT_EQ(t.readRecords(false), kTwo + "?" + kSpl.toStdString() + "\r\n" + kTwo + "?" +
                                      kDec.toStdString() + "\r\n");
  // Cancelled dialog: nothing.
  d.meritAnswer.reset();
  // With no answer (dialog cancelled), the splitter keeps the merit of 1 set just above.
  d.OnChangeMerit();
  EXPECT_EQ(storedMerit(fx::kSplitter), 1u);

  // Category 7 lists the records; registering again restores both merits and
  // clears every record of the file.
  d.setCategory(kChangedFilters);
  EXPECT_EQ(d.names(), (QStringList{kSpl, kDec}));
  d.pickRow(kDec);
  d.OnReregister();
  // Registering the module again restores the merit of every filter in it, not only the chosen
  // row. That is why the splitter goes back to 0x400000 as well.
  EXPECT_EQ(d.messages, (std::vector<int>{111, 113}));
  EXPECT_EQ(d.messageArgs[0], kDec);
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x600000u);
  EXPECT_EQ(storedMerit(fx::kSplitter), 0x400000u);
  EXPECT_EQ(t.readRecords(false), "");
  EXPECT_EQ(d.rowCount(), 0);
}

TEST(Actions, UnregisterRemovesAllRowsOfTheModuleAndRegisteringBringsThemBack) {
  fx::TempStore t;
  t.registerTwoFilters();
  t.addFilter(fx::guid("{00000000-0000-0000-0000-0000000000D1}"), "other", 0x10,
              {MEDIATYPE_Video, GUID_NULL}, {MEDIATYPE_Video, GUID_NULL}, "/elsewhere.ax");
  // The record of the other module must outlive the unregistering of the fixture module.
  t.writeRecords(false, kTwo + "?" + kDec.toStdString() + "\r\n/elsewhere.ax?other\r\n");
  fx::ScriptedDlg d;
  d.pick(kAllFilters, kSpl);
  d.OnUnregister();
  // A single question (116) is enough to drop both rows of the module. The selection then moves to
  // the remaining row.
  EXPECT_EQ(d.messages, std::vector<int>{116});
  EXPECT_EQ(d.names(), QStringList{"other"});
  EXPECT_EQ(d.selectedName(), "other");
  EXPECT_FALSE(registered(fx::kDecoder));
  EXPECT_FALSE(registered(fx::kSplitter));
  // The unregistered-records file names the module and the row that was picked. The
  // changed-records file loses the module's line but keeps the line for /elsewhere.ax.
  EXPECT_EQ(t.readRecords(true), kTwo + "?" + kSpl.toStdString() + "\r\n");
  EXPECT_EQ(t.readRecords(false), "/elsewhere.ax?other\r\n");

  d.messages.clear();
  d.setCategory(kUnregisteredFilters);
  ASSERT_EQ(d.names(), QStringList{kSpl});
  // Column 2 of category 8 shows the module path.
  EXPECT_EQ(d.rowText(0, 2), FX_TWO_FILTERS);
  d.pickRow(kSpl);
  d.OnReregister();
  EXPECT_EQ(d.messages, (std::vector<int>{111, 113}));
  EXPECT_TRUE(registered(fx::kDecoder));
  EXPECT_TRUE(registered(fx::kSplitter));
  EXPECT_EQ(t.readRecords(true), "");
  EXPECT_EQ(d.rowCount(), 0);
}

TEST(Actions, DeleteFilterInfoRemovesOnlyThatFilterAndItsOwnRecord) {
  fx::TempStore t;
  t.registerTwoFilters();
  t.writeRecords(false, kTwo + "?" + kDec.toStdString() + "\r\n" + kTwo + "?" + kSpl.toStdString() + "\r\n");
  fx::ScriptedDlg d;
  d.pick(kAllFilters, kDec);
  // Only the chosen filter's entry and its own changed-record line go. The line moves to the
  // unregistered-records file.
  d.OnDeleteFilterInfo();
  EXPECT_EQ(d.messages, std::vector<int>{103});
  EXPECT_FALSE(registered(fx::kDecoder));
  EXPECT_TRUE(registered(fx::kSplitter));
  EXPECT_EQ(d.names(), QStringList{kSpl});
  EXPECT_EQ(d.selectedName(), kSpl);
  EXPECT_EQ(t.readRecords(true), kTwo + "?" + kDec.toStdString() + "\r\n");
  EXPECT_EQ(t.readRecords(false), kTwo + "?" + kSpl.toStdString() + "\r\n");

  // Undo from category 8.
  d.setCategory(kUnregisteredFilters);
  d.pickRow(kDec);
  d.OnReregister();
  EXPECT_TRUE(registered(fx::kDecoder));
  EXPECT_EQ(t.readRecords(true), "");
}

TEST(Actions, QuestionsAndRefusalsOfModulesThatCannotBeRegisteredAgain) {
  fx::TempStore t;
  const Guid bogus = fx::guid("{00000000-0000-0000-0000-0000000000D2}");
  const Guid missing = fx::guid("{00000000-0000-0000-0000-0000000000D3}");
  t.addFilter(bogus, "bogus", 3, {MEDIATYPE_Video, GUID_NULL}, {MEDIATYPE_Video, GUID_NULL}, FX_NOT_A_MODULE);
  t.addFilter(fx::kNoReg, "noreg", 2, {MEDIATYPE_Video, GUID_NULL}, {MEDIATYPE_Video, GUID_NULL}, FX_NO_REGISTER);
  t.addFilter(missing, "missing", 1, {MEDIATYPE_Video, GUID_NULL}, {MEDIATYPE_Video, GUID_NULL},
              (t.dir() + "/gone.ax").toStdString());
  fx::ScriptedDlg d;
  d.pick(kAllFilters, "bogus");
  // A file that cannot be loaded as a module is refused right after 116, without asking 117.
  d.OnUnregister();  // cannot be loaded: 118 without asking 117
  EXPECT_EQ(d.messages, (std::vector<int>{116, 118}));
  d.messages.clear();
  d.pickRow("noreg");
  // Scripted answers are taken in order: Yes to 116, then No to 117, so the module stays
  // registered.
  d.answers = {QMessageBox::Yes, QMessageBox::No};
  d.OnUnregister();
  EXPECT_EQ(d.messages, (std::vector<int>{116, 117}));
  EXPECT_TRUE(registered(fx::kNoReg));
  d.messages.clear();
  d.pickRow("missing");
  d.OnUnregister();
  EXPECT_EQ(d.messages, (std::vector<int>{116, 119}));
  d.messages.clear();
  // Re-registering a module whose file is gone yields 110 only.
  d.OnReregister();
  EXPECT_EQ(d.messages, std::vector<int>{110});

  d.messages.clear();
  d.pickRow("missing");
  // For a missing file, the entry is deleted after 103 alone.
  d.OnDeleteFilterInfo();  // no file: only 103
  EXPECT_EQ(d.messages, std::vector<int>{103});
  EXPECT_FALSE(registered(missing));
  d.messages.clear();
  d.pickRow("bogus");
  d.answers = {QMessageBox::Yes, QMessageBox::No};
  // Answering No to 107 keeps the entry of the module that is not loadable.
  d.OnDeleteFilterInfo();
  EXPECT_EQ(d.messages, (std::vector<int>{103, 107}));
  EXPECT_TRUE(registered(bogus));
  d.messages.clear();
  d.pickRow("noreg");
  d.OnDeleteFilterInfo();
  EXPECT_EQ(d.messages, (std::vector<int>{103, 106}));
  EXPECT_FALSE(registered(fx::kNoReg));
  d.messages.clear();
  d.pickRow("bogus");
  // No to 111 stops the re-registration. The next call, with the answers used up, goes on to 112.
  d.answers = {QMessageBox::No};
  d.OnReregister();
  EXPECT_EQ(d.messages, std::vector<int>{111});
  d.messages.clear();
  d.OnReregister();
  EXPECT_EQ(d.messages, (std::vector<int>{111, 112}));
}

TEST(Actions, RegisterButton) {
  fx::TempStore t;
  fx::ScriptedDlg d;
  d.setCategory(kAllFilters);
  // An empty file answer means no file was chosen, so there is no message.
  d.fileAnswer = "";
  d.OnRegisterFilter();
  EXPECT_TRUE(d.messages.empty());
  for (const char* bad : {FX_FAILING, FX_NOT_A_MODULE, FX_NO_REGISTER}) {
    d.fileAnswer = bad;
    d.OnRegisterFilter();
  }
  // Every kind of bad module yields the same 115.
  EXPECT_EQ(d.messages, (std::vector<int>{115, 115, 115}));
  d.messages.clear();
  d.fileAnswer = FX_TWO_FILTERS;
  d.OnRegisterFilter();
  EXPECT_EQ(d.messages, std::vector<int>{114});
  EXPECT_EQ(d.names(), (QStringList{kDec, kSpl}));
  // readRecords gives "<missing>" when the record file does not exist.
  EXPECT_EQ(t.readRecords(false), "<missing>");  // no record file is touched
}

TEST(Actions, WithoutWriteAccessEveryChangeFailsWithItsMessage) {
  fx::TempStore t;
  t.registerTwoFilters();
  // Every write to the machine hive now fails.
  t.lockMachineHive(true);
  fx::ScriptedDlg d;
  d.pick(kAllFilters, kDec);
  ASSERT_EQ(d.rowCount(), 2);
  d.meritAnswer = "1234";
  d.OnChangeMerit();
  d.OnChangeMerit();  // the previous merit is offered again
  EXPECT_EQ(d.meritShown, "00600000");
  d.OnDeleteFilterInfo();
  d.OnUnregister();
  d.fileAnswer = FX_TWO_FILTERS;
  d.OnRegisterFilter();
  d.OnReregister();
  // The order is: 109 for each merit change; 103, 108 for deletion; 116, 118 for unregistering;
  // 115 for the register button; 111, 112 for re-registration. The store, the rows and both record
  // files stay as they were.
  EXPECT_EQ(d.messages, (std::vector<int>{109, 109, 103, 108, 116, 118, 115, 111, 112}));
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x600000u);
  EXPECT_EQ(d.rowCount(), 2);
  EXPECT_EQ(t.readRecords(false), "<missing>");
  EXPECT_EQ(t.readRecords(true), "<missing>");
}

TEST(Actions, UnwritableRecordOffersUndoAndChecksIt) {
  fx::TempStore t;
  t.registerTwoFilters();
  // Folders placed at both record paths make each record write fail after the store has changed.
  QDir().mkpath(t.recordPath(false));  // a folder where the record file should be
  QDir().mkpath(t.recordPath(true));
  fx::ScriptedDlg d;
  d.pick(kAllFilters, kDec);
  d.meritAnswer = "10";
  // 102 offers to take the change back. The default scripted answer takes it back, so the merit
  // stays 0x600000.
  d.OnChangeMerit();  // Yes: taken back
  EXPECT_EQ(d.messages, std::vector<int>{102});
  // The second line names the record file that could not be written.
  const QString why = d.details.back();
  EXPECT_EQ(why, QString::fromUtf8("記録ファイル ") + t.recordPath(false) + QString::fromUtf8(" に書き込めません。"));
  // withDetail puts the detail as a middle line between the message's first line and its question.
  EXPECT_EQ(withDetail(messageText(102), why),
            QString::fromUtf8("バックアップファイルを作成できませんでした。\n") + why +
                QString::fromUtf8("\n元に戻しますか？"));
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x600000u);
  EXPECT_EQ(d.selectedName(), kDec);
  d.messages.clear();
  d.answers = {QMessageBox::No};
  d.OnChangeMerit();  // No: the change stays without its record
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x10u);

  d.messages.clear();
  d.pickRow(kSpl);
  // Undoing an unregistration registers the whole module again. That also resets the decoder's
  // merit of 0x10 to the module's own value.
  d.OnUnregister();  // Yes: registered again
  EXPECT_EQ(d.messages, (std::vector<int>{116, 102}));
  EXPECT_TRUE(d.details.back().contains(t.recordPath(true)));
  EXPECT_TRUE(registered(fx::kSplitter));
  EXPECT_EQ(d.rowCount(), 2);
  // The module's own merit is back, in the store and in the list.
  EXPECT_EQ(storedMerit(fx::kDecoder), 0x600000u);
  EXPECT_EQ(d.rowText((int)d.names().indexOf(kDec), 1), "0x00600000");
  EXPECT_EQ(d.selectedName(), kSpl);
  d.messages.clear();
  d.pickRow(kSpl);
  d.OnDeleteFilterInfo();  // Yes: the filter information is written back
  EXPECT_EQ(d.messages, (std::vector<int>{103, 102}));
  EXPECT_EQ(storedMerit(fx::kSplitter), 0x400000u);

  // The undo itself fails: the user is told and the list shows the truth.
  d.messages.clear();
  d.pickRow(kSpl);
  // The hook locks the hive the moment 102 is shown. The undo that follows therefore fails.
  d.onMessage = [&](int id) {
    if (id == 102) t.lockMachineHive(true);
  };
  d.OnDeleteFilterInfo();
  EXPECT_EQ(d.messages, (std::vector<int>{103, 102, IDS_UNDO_FAILED}));
  EXPECT_FALSE(registered(fx::kSplitter));
  // After the failed undo, the list is read back from the store, so the splitter row is gone.
  EXPECT_EQ(d.names(), QStringList{kDec});
}

// The set-up's registration on every run leaves what the learner did here:
// a module unregistered (also one registered before the store kept marks)
// stays unregistered, changed merits stay.
TEST(Actions, TheSetUpRegistersOnlyModulesTheStoreNeverHeld) {
  // Runs the set-up's registration tool on the fixture module. It allows 30 s and reports stderr
  // on a non-zero exit.
  auto filterreg = [] {
    QProcess p;
    p.start(FILTERREG, {FX_TWO_FILTERS});
    EXPECT_TRUE(p.waitForFinished(30000));
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitCode();
  };
  // Each pass uses a fresh store. Both a first registration by the tool and one made before the
  // tool are covered.
  for (bool registeredBefore : {false, true}) {
    fx::TempStore t;
    if (registeredBefore) t.registerTwoFilters();
    EXPECT_EQ(filterreg(), 0);
    ASSERT_TRUE(registered(fx::kDecoder));
    fx::ScriptedDlg d;
    d.pick(kAllFilters, kDec);
    d.meritAnswer = "10";
    d.OnChangeMerit();
    // A second run must not reset a merit the learner changed.
    EXPECT_EQ(filterreg(), 0);
    EXPECT_EQ(storedMerit(fx::kDecoder), 0x10u);
    d.OnUnregister();
    ASSERT_FALSE(registered(fx::kDecoder));
    // A module the learner unregistered must stay unregistered after the tool runs again.
    EXPECT_EQ(filterreg(), 0);
    EXPECT_FALSE(registered(fx::kDecoder)) << registeredBefore;
    EXPECT_FALSE(registered(fx::kSplitter));
  }
}

TEST(Actions, DroppingRecordsInCategoriesSevenAndEight) {
  fx::TempStore t;
  // Blank lines are not listed. The name is whatever follows the first "?", so "/b.ax?B?x" is
  // named "B?x". A line with no "?" has an empty name and its whole text in column 2.
  t.writeRecords(false, "\r\n/a.ax?A\r\n\n/b.ax?B?x\nno mark\r\n\r\n");
  t.writeRecords(true, "/a.ax?A\r\n");
  fx::ScriptedDlg d;
  d.setCategory(kChangedFilters);
  EXPECT_EQ(d.names(), (QStringList{"A", "B?x", ""}));
  EXPECT_EQ(d.rowText(2, 2), "no mark");
  d.pickRow("B?x");
  d.OnDeleteRestoreInfo();
  EXPECT_EQ(d.messages, std::vector<int>{105});
  EXPECT_EQ(d.names(), (QStringList{"A", ""}));
  d.pickRow("");
  d.OnDeleteRestoreInfo();
  // The rewrite keeps only the remaining record, CRLF-ended, with the blank lines gone.
  EXPECT_EQ(t.readRecords(false), "/a.ax?A\r\n");
  d.answers = {QMessageBox::No};
  d.pickRow("A");
  // Answering No to 105 leaves the file as it is.
  d.OnDeleteRestoreInfo();
  EXPECT_EQ(t.readRecords(false), "/a.ax?A\r\n");

  d.messages.clear();
  d.setCategory(kUnregisteredFilters);
  d.pickRow("A");
  // In category 8 the question is 104, with the name as argument. Only the unregistered-records
  // file is rewritten.
  d.OnDeleteRestoreInfo();
  EXPECT_EQ(d.messages, std::vector<int>{104});
  EXPECT_EQ(d.messageArgs.back(), "A");
  EXPECT_EQ(t.readRecords(true), "");
  EXPECT_EQ(t.readRecords(false), "/a.ax?A\r\n");  // the other file stays
  EXPECT_EQ(d.rowCount(), 0);

  // A line whose bytes are not valid code page 932 is listed and can be dropped.
  t.writeRecords(false, "/c.ax?bad\xFF\x81\r\n/a.ax?A\r\n");
  d.setCategory(kChangedFilters);
  ASSERT_EQ(d.rowCount(), 2);
  d.answers = {QMessageBox::Yes};
  // The undecodable line is picked by its listed name, whatever that decodes to.
  d.pickRow(d.names()[0]);
  d.OnDeleteRestoreInfo();
  EXPECT_EQ(t.readRecords(false), "/a.ax?A\r\n");
  EXPECT_EQ(d.names(), (QStringList{"A"}));

  // Elsewhere the command does nothing.
  d.setCategory(kAllFilters);
  d.messages.clear();
  // Outside categories 7 and 8 there is no question and no change.
  d.OnDeleteRestoreInfo();
  EXPECT_TRUE(d.messages.empty());
}
