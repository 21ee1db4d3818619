/*
 * Serves the subtitle list to a Qt view straight from the lesson's slot table. rows_ maps each row
 * to a slot and rowOf_ maps back; both are rebuilt after every refill, sort or restore, between
 * the model's reset or layout-change signals. Cell text is made only when asked for, by
 * tl::subCell, and converted from the ANSI code page. Edits pass through flags and setData to the
 * onEdit callback. The delegate commits memo text at each keystroke and keeps its cursor when the
 * same text comes back.
 */
#include "player/sublist/sublistmodel.h"

#include <QLineEdit>

#include "core/sublist.h"
#include "platform/codepage/codepage.h"

namespace {

// Bytes all below 0x80 mean the same in Latin-1 and the code page, so the slower conversion is
// skipped.
QString fromAnsi(const std::string& s) {
  bool ascii = true;
  for (unsigned char c : s)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(s.data(), (qsizetype)s.size());
  return QString::fromStdU16String(tl::cp::ansiToUtf16(s));
}

}  // namespace

SubListModel::SubListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SubListModel::setDicMode(bool on) {
  if (dicMode_ == on) return;
  beginResetModel();
  dicMode_ = on;
  endResetModel();
}

void SubListModel::refill() {
  // A reset rather than a layout change, since the row count may differ; with no lesson the list
  // ends up empty.
  beginResetModel();
  if (L_) {
    rows_ = tl::slotOrder(*L_);
    sceneMarks_ = tl::sceneMarks(*L_);
  } else {
    rows_.clear();
    sceneMarks_.clear();
  }
  rebuildIndex();
  endResetModel();
}

void SubListModel::sortBy(int col, int from) {
  if (!L_ || from < 0) return;
  emit layoutAboutToBeChanged();
  // Only the mapping is permuted from row `from` on; rowOf_ is rebuilt before layoutChanged so
  // lookups made in response already match.
  tl::GridSort(*L_, rows_, col, (size_t)from);
  rebuildIndex();
  emit layoutChanged();
}

void SubListModel::restoreOrder() {
  if (!L_) return;
  emit layoutAboutToBeChanged();
  std::vector<int32_t> order = tl::slotOrder(*L_);
  // The rows are the same slots; only their order goes back.
  if (order.size() == rows_.size()) rows_ = std::move(order);
  rebuildIndex();
  emit layoutChanged();
}

void SubListModel::rebuildIndex() {
  // One entry more than the row count, since data() and setData() reject slot 0 and n rows carry
  // slots 1..n; e.g. rows_ {2,1,3} gives rowOf_ {-1,1,0,2}; an out-of-range slot stays unmapped.
  rowOf_.assign(rows_.size() + 1, -1);
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r] >= 0 && (size_t)rows_[r] < rowOf_.size()) rowOf_[rows_[r]] = (int32_t)r;
}

int SubListModel::slotOfRow(int row) const {
  return row >= 0 && row < (int)rows_.size() ? rows_[row] : -1;
}

int SubListModel::rowOfSlot(int slot) const {
  return slot >= 0 && slot < (int)rowOf_.size() ? rowOf_[slot] : -1;
}

void SubListModel::emitRow(int row, int c0, int c1) {
  // rowOfSlot gives -1 for a slot without a row, so nothing is emitted for it.
  if (row < 0) return;
  emit dataChanged(index(row, c0), index(row, c1));
}

void SubListModel::slotChanged(int slot) {
  if (!L_ || slot < 1) return;
  // A slot that is not a cue is taken as the second row of the cue before it; e.g. such a slot 4
  // repaints the rows of slots 3 and 4.
  const int cue = tl::Lesson::isCue(slot) ? slot : slot - 1;
  emitRow(rowOfSlot(cue), 0, tl::kSubCols - 1);
  emitRow(rowOfSlot(cue + 1), 0, tl::kSubCols - 1);
}

void SubListModel::timesChanged() {
  if (rows_.empty()) return;
  emit dataChanged(index(0, tl::kColTime), index((int)rows_.size() - 1, tl::kColTime));
}

void SubListModel::scenesChanged() {
  if (!L_) return;
  sceneMarks_ = tl::sceneMarks(*L_);
  if (rows_.empty()) return;
  emit dataChanged(index(0, tl::kColScene), index((int)rows_.size() - 1, tl::kColScene));
}

int SubListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : (int)rows_.size();
}

int SubListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : tl::kSubCols; }

QVariant SubListModel::data(const QModelIndex& index, int role) const {
  if (!L_ || !index.isValid()) return {};
  const int slot = slotOfRow(index.row());
  // A row beyond a table that shrank before the refill shows nothing.
  if (slot < 1 || slot >= L_->subcount) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // A scene table shorter than the slot table gives mark 0 for the missing slots.
      const char mark = slot < (int)sceneMarks_.size() ? sceneMarks_[slot] : 0;
      return fromAnsi(tl::subCell(*L_, slot, index.column(), dicMode_, mark));
    }
    case CueRole:
      return tl::Lesson::isCue(slot);
    default:
      return {};
  }
}

QVariant SubListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal && section >= 0 && section < tl::kSubCols)
    return QString::fromUtf8(tl::kSubHeaders[section]);
  // Vertical headers number the rows from 1 in view order, not by slot.
  if (o == Qt::Vertical) return section + 1;
  return {};
}

Qt::ItemFlags SubListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!L_ || !index.isValid()) return f;
  const int slot = slotOfRow(index.row());
  if (index.column() == tl::kColTime) f |= Qt::ItemIsEditable;
  // The memo row is editable; the marks are read-only.
  if (index.column() == tl::kColText && slot > 0 && !tl::Lesson::isCue(slot) && !dicMode_) f |= Qt::ItemIsEditable;
  return f;
}

bool SubListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Rechecking flags stops a programmatic setData from writing a read-only cell; when onEdit
  // refuses, no dataChanged is emitted.
  if (role != Qt::EditRole || !onEdit || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int slot = slotOfRow(index.row());
  if (slot < 1) return false;
  if (!onEdit(slot, index.column(), value.toString())) return false;
  emit dataChanged(index, index);
  return true;
}

QWidget* SubListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  auto* line = qobject_cast<QLineEdit*>(w);
  if (line && index.column() == tl::kColText) {
    auto* self = const_cast<SubListDelegate*>(this);
    // textEdited fires only for user typing, so each keystroke goes through setData at once, while
    // a programmatic setText commits nothing.
    connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
  }
  return w;
}

void SubListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // Each commit makes the view reload the editor; returning on equal text keeps setText from
  // moving the cursor to the end.
  if (line && line->text() == index.data(Qt::EditRole).toString()) return;
  QStyledItemDelegate::setEditorData(editor, index);
}
