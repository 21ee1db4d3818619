// The commands of the filter list and the record files behind them.
//
// Every change that can be taken back leaves a record: a merit change in
// "changed.bak", an unregistration or a deletion of filter information in
// "deleted.bak".  When the record cannot be written the user is offered to
// take the change back; whether that worked is checked and told.
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include "filtertool/categories.h"
#include "filtertool/quendledlg.h"
#include "filtertool/quendlestrings.h"
#include "filtertool/restorefile.h"
#include "platform/modules/module.h"

namespace quendle {

using namespace tl::flt;

namespace {

// The path as the module loader and the existence tests see it: environment
// references (%NAME%) are expanded; records keep the path as listed.
QString resolved(const QString& path) {
  return QString::fromStdString(tl::mod::expandEnvironment(path.toStdString()));
}

// Only an existing path that is not a directory counts, after the environment references are
// expanded, so a folder of that name is treated like a missing module.
bool fileExists(const QString& path) {
  QFileInfo fi(resolved(path));
  return fi.exists() && !fi.isDir();
}

// The filter mapper takes names of at most 260 UTF-16 units.
bool nameFits(const QString& name) { return !name.isEmpty() && name.size() <= 260; }

}  // namespace

// recordPath(deleted) picks the file: false for the merit records, true for unregistrations and
// deletions. recordFault_ is cleared first, so afterwards it describes only this add's failure,
// naming the file that could not be written.
bool CQuendleDlg::AddRestoreRecord(const QString& name, const QString& path, bool deleted) {
  RestoreFile file(recordPath(deleted));
  recordFault_.clear();
  if (file.add(name, path)) return true;
  recordFault_ = recordFaultLine(file.filePath());
  return false;
}

// Callers pass the path alone with wholeLine false, or path, '?' and name with wholeLine true; the
// count is whatever RestoreFile reports.
int CQuendleDlg::RemoveRestoreRecords(const QString& key, bool deleted, bool wholeLine) {
  return RestoreFile(recordPath(deleted)).remove(key, wholeLine);
}

// Rows from a record file get an empty merit column, no class id and no filter description; the
// line's bytes are kept so OnDeleteRestoreInfo removes exactly that line.
void CQuendleDlg::ListRestoreFile(bool deleted) {
  for (const RestoreRecord& r : RestoreFile(recordPath(deleted)).list()) {
    auto item = std::make_unique<FilterItem>();
    item->RecordLine = r.line;
    appendRow(r.name, QString(), r.path, std::move(item));
  }
}

// False both when the module does not load and when its DllRegisterServer reports failure.
bool CQuendleDlg::RegisterServerFile(const QString& path) {
  tl::mod::Module m;
  if (!m.load(resolved(path).toStdString())) return false;
  return !failed(m.call("DllRegisterServer"));
}

// The list is rebuilt after the message, so the rows show what is registered after the failed
// undo.
void CQuendleDlg::undoFailed() {
  showMessage(IDS_UNDO_FAILED);
  RefreshList();
}

void CQuendleDlg::OnChangeMerit() {
  clearStoreFault();
  const int row = selectedRow();
  if (row < 0) return;
  FilterItem* item = FilterRows->item(row);
  if (!item || !item->FilterDescription) {
    showMessage(IDS_MERIT_FAILED);
    return;
  }
  RegFilter2& f = *item->FilterDescription;
  // The merit is edited as eight hex digits: 0x200000 is shown as "00200000".
  QString meritText = QString::asprintf("%08x", f.merit);
  if (!runMeritDialog(meritText)) return;
  const int top = topRow();
  // An empty text gives 0; QString::toUInt also gives 0 for text that is not hex.
  const uint32_t merit = meritText.isEmpty() ? 0u : meritText.toUInt(nullptr, 16);
  // An unchanged merit registers nothing and writes no record.
  if (merit == f.merit) return;
  const QString name = rowText(row, 0);
  const QString path = rowText(row, 2);
  const Guid classId = item->ClassId;
  // The name is checked before anything changes, because the mapper rejects empty names and names
  // over 260 units.
  if (!nameFits(name)) {
    showMessage(IDS_MERIT_FAILED);
    return;
  }
  // The description is changed in place because registerFilter takes it whole; on failure the old
  // merit goes back so the row matches what is registered.
  const uint32_t oldMerit = f.merit;
  f.merit = merit;
  if (failed(FilterMapper.registerFilter(classId, name.toStdString(), CLSID_LegacyAmFilterCategory, f))) {
    f.merit = oldMerit;
    showMessage(IDS_MERIT_FAILED);
    return;
  }
  selectRow(row);
  // The record is written only after the registration succeeded. If the user declines the undo,
  // the new merit stays without a record and the list is refreshed below.
  if (!AddRestoreRecord(name, path, false)) {
    if (showMessage(IDS_BACKUP_FAILED_UNDO) == QMessageBox::Yes) {
      f.merit = oldMerit;
      if (failed(FilterMapper.registerFilter(classId, name.toStdString(),
                                             CLSID_LegacyAmFilterCategory, f)))
        undoFailed();
      // After an undo the rows already hold the old merit, so no refresh follows.
      return;
    }
  }
  RefreshList();
  // The refresh rebuilds every row, so the selection and the top row are found again by class id
  // and name.
  reselect(classId, name, top);
}

void CQuendleDlg::OnReregister() {
  clearStoreFault();
  const int row = selectedRow();
  if (row < 0) return;
  const int top = topRow();
  const QString name = rowText(row, 0);
  const QString path = rowText(row, 2);
  // A row without a record gives an all-zero class id.
  const Guid classId = FilterRows->item(row) ? FilterRows->item(row)->ClassId : Guid{};
  if (!fileExists(path)) {
    showMessage(IDS_REREGISTER_NO_FILE);
    return;
  }
  if (showMessage(IDS_ASK_REREGISTER, name) != QMessageBox::Yes) return;
  if (!RegisterServerFile(path)) {
    showMessage(IDS_REREGISTER_FAILED);
    return;
  }
  // The module is registered again, so records for its path are dropped from both files.
  RemoveRestoreRecords(path, true, false);
  RemoveRestoreRecords(path, false, false);
  RefreshList();
  reselect(classId, name, top);
  showMessage(IDS_REREGISTER_DONE);
}

void CQuendleDlg::OnDeleteFilterInfo() {
  clearStoreFault();
  const int row = selectedRow();
  if (row < 0) return;
  const QString name = rowText(row, 0);
  const QString path = rowText(row, 2);
  if (showMessage(IDS_ASK_DELETE_INFO, name) != QMessageBox::Yes) return;
  // The warnings are asked only for a file that exists; question stays 0 when the module loads and
  // exports DllRegisterServer.
  if (fileExists(path)) {
    tl::mod::Module m;
    int question = 0;
    if (!m.load(resolved(path).toStdString()))
      question = IDS_ASK_DELETE_MAYBE_UNREREGISTRABLE;
    else if (!m.has("DllRegisterServer"))
      question = IDS_ASK_DELETE_UNREREGISTRABLE;
    // The module is unloaded before its filter is unregistered.
    m.unload();
    if (question && showMessage(question) != QMessageBox::Yes) return;
  }
  FilterItem* item = FilterRows->item(row);
  // Rows from a record file have no description and cannot be deleted here.
  if (!item || !item->FilterDescription ||
      FilterMapper.unregisterFilter(CLSID_LegacyAmFilterCategory, item->ClassId) != kOk) {
    showMessage(IDS_DELETE_FAILED);
    return;
  }
  if (!AddRestoreRecord(name, path, true)) {
    if (showMessage(IDS_BACKUP_FAILED_UNDO) == QMessageBox::Yes) {
      // The undo registers the kept description again. The name length was not checked on this
      // path before, so it is checked here.
      if (!nameFits(name) ||
          failed(FilterMapper.registerFilter(item->ClassId, name.toStdString(),
                                             CLSID_LegacyAmFilterCategory, *item->FilterDescription)))
        undoFailed();
      return;
    }
  }
  // Only the one row is removed, without a refresh; the row that took its place, or the new last
  // row, is selected.
  deleteRow(row);
  if (rowCount() > 0) selectRow(std::min(row, rowCount() - 1));
  // Any merit record for this filter, keyed path '?' name, goes too, since its information no
  // longer exists.
  RemoveRestoreRecords(path + u'?' + name, false, true);
}

void CQuendleDlg::OnUnregister() {
  clearStoreFault();
  int row = selectedRow();
  if (row < 0) return;
  const QString name = rowText(row, 0);
  const QString path = rowText(row, 2);
  const Guid classId = FilterRows->item(row) ? FilterRows->item(row)->ClassId : Guid{};
  const int top = topRow();
  if (showMessage(IDS_ASK_UNREGISTER, name) != QMessageBox::Yes) return;
  if (!fileExists(path)) {
    showMessage(IDS_UNREGISTER_NO_FILE);
    return;
  }
  const std::string file = resolved(path).toStdString();
  {
    // This load only checks for DllRegisterServer; the block ends this Module before the next
    // load.
    tl::mod::Module m;
    if (!m.load(file)) {
      showMessage(IDS_UNREGISTER_FAILED);
      return;
    }
    if (!m.has("DllRegisterServer") && showMessage(IDS_ASK_UNREGISTER_UNREREGISTRABLE) != QMessageBox::Yes) return;
  }
  {
    tl::mod::Module m;
    // A fresh load is used to call DllUnregisterServer.
    if (!m.load(file) || failed(m.call("DllUnregisterServer"))) {
      showMessage(IDS_UNREGISTER_FAILED);
      return;
    }
  }
  if (!AddRestoreRecord(name, path, true)) {
    if (showMessage(IDS_BACKUP_FAILED_UNDO) == QMessageBox::Yes) {
      if (!RegisterServerFile(path)) {
        undoFailed();
        return;
      }
      // The module's filters are back with its own merits: the rows show them.
      RefreshList();
      reselect(classId, name, top);
      return;
    }
  }
  // Rows are removed from the bottom up so the unvisited indices stay valid; row drops by one for
  // each removed row above it, keeping the selection at the same place.
  for (int r = rowCount() - 1; r >= 0; --r) {
    if (rowText(r, 2) != path) continue;
    deleteRow(r);
    if (r < row) --row;
  }
  if (rowCount() > 0) selectRow(std::clamp(row, 0, rowCount() - 1));
  // Merit records for this path go, since its filters are no longer registered.
  RemoveRestoreRecords(path, false, false);
}

void CQuendleDlg::OnDeleteRestoreInfo() {
  const int c = category();
  // Only the two categories listed from record files have restore information.
  if (c != kChangedFilters && c != kUnregisteredFilters) return;
  const int row = selectedRow();
  if (row < 0) return;
  const QString name = rowText(row, 0);
  const QString path = rowText(row, 2);
  const int question = c == kUnregisteredFilters ? IDS_ASK_DELETE_FILE_INFO : IDS_ASK_DELETE_MERIT_INFO;
  if (showMessage(question, name) != QMessageBox::Yes) return;
  // By the line's own bytes: a line not valid in code page 932 goes too.
  RestoreRecord record{path, name, FilterRows->item(row) ? FilterRows->item(row)->RecordLine : std::string()};
  // kUnregisteredFilters maps to the deletion file, the other category to the merit file.
  RestoreFile(recordPath(c == kUnregisteredFilters)).remove(record);
  RefreshList();
}

QString CQuendleDlg::chooseModuleFile() {
  // "*.ax|*.ax|*.dll|*.dll|すべて|*.*||": pairs of caption and pattern.
  const QStringList parts = text(IDS_FILE_FILTER).split(u'|');
  QStringList filters;
  // A trailing unpaired part is ignored, and an empty caption, such as the one the closing "||"
  // leaves, ends the list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // "*.*" would match only names with a dot, so it becomes "*".
    QString pattern = parts[i + 1] == u"*.*" ? QStringLiteral("*") : parts[i + 1];
    // Modules of this platform are named .so: the first choice shows them too.
    if (i == 0) pattern += QStringLiteral(" *.so");
    filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  // Qt separates the dialog's filters with ";;".
  return QFileDialog::getOpenFileName(this, QString(), QString(), filters.join(u";;"));
}

void CQuendleDlg::OnRegisterFilter() {
  clearStoreFault();
  const QString path = chooseModuleFile();
  if (path.isEmpty()) return;
  // Registering writes no record; the list is refreshed only when the registration succeeded.
  if (RegisterServerFile(path)) {
    RefreshList();
    showMessage(IDS_REGISTER_DONE);
  } else {
    showMessage(IDS_REGISTER_FAILED);
  }
}

}  // namespace quendle
