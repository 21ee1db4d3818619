// Tf_option "設定": the settings dialog.  Its controls are the working copy of
// the values of section "option"; the main window's menu marks, panel sizes
// and overlay position, and the list window's grid, are the working copies of
// the others.  ReadEnv loads everything from the hive, pushes it into the
// controls and the list window and hands the result to the main window;
// WriteEnv stores everything back.
//
// The main window's part goes through its host (MainHost); the program block
// sets the host and then calls FormCreate once.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Tf_sub;
class MainHost;

namespace tl::reg { class Hive; }

class Tf_option : public QDialog {
  Q_OBJECT
 public:
  explicit Tf_option(tl::reg::Hive& hive, QWidget* parent = nullptr);

  // The main window: every ReadEnv applies the settings to it (see the notes
  // in option.cpp for the order), a save collects its own values (panel
  // sizes, volume, video size, view marks, overlay position), OK refreshes it,
  // activation shows the overlay's font sizes, the wave device combo sets
  // the recorder's device; messages go in front of this dialog.  Without a
  // host: none of that, and messages in a warning box.
  void setHost(std::shared_ptr<MainHost> host) { host_ = std::move(host); }
  void setListWindow(Tf_sub* sub) { sub_ = sub; }

  // ---- operations ----------------------------------------------------------
  // Start-up: ReadEnv, then one more start on the counter.
  void FormCreate();
  // Loads every setting (never stops early; problems are shown in one
  // message) and returns what was applied.
  tl::Settings ReadEnv();
  // Stores the settings changed since they were last loaded or stored (see
  // tl::WriteEnvChanged) and saves the hive.  An entry of the dialog that is
  // not valid keeps the value last loaded.  False when the hive could not be
  // saved (*err says why; the old file is kept).
  bool WriteEnv(std::string* err = nullptr);
  void Button3Click();  // OK
  void Button4Click();  // cancel

  // The settings the controls hold now.  strict: an invalid backmore,
  // tinterval or code-page entry gives empty with the conversion message in
  // *err; otherwise such an entry keeps the value last loaded.
  std::optional<tl::Settings> fromControls(bool strict, std::string* err = nullptr) const;
  // The settings last loaded (what the main window was given).
  const tl::Settings& settings() const { return cur_; }

  // ---- controls (names as the settings refer to them) ---------------------
  QTabWidget* tabs = nullptr;
  QRadioButton *RadioButton1 = nullptr, *c_subopenmode = nullptr, *c_subview = nullptr;
  QCheckBox *c_soundmode = nullptr, *c_pausemode = nullptr, *c_notclearpause = nullptr,
            *c_nextsubplus = nullptr, *c_adjcrt = nullptr, *c_orgsize = nullptr,
            *c_autocopy = nullptr, *c_hintmode = nullptr, *c_giveup = nullptr;
  QLineEdit *e_backmore = nullptr, *e_tinterval = nullptr;
  QComboBox *com_ssize = nullptr, *com_size = nullptr, *com_gfssize = nullptr,
            *com_gfsize = nullptr, *com_charset = nullptr, *ComboBox1 = nullptr;
  QComboBox* ComboBox2_6[5] = {};
  QPushButton *Button3 = nullptr, *Button4 = nullptr;

 protected:
  bool event(QEvent* e) override;

 private:
  void build();
  QWidget* buildBasicTab();
  QWidget* buildWaveTab();
  QWidget* buildAdvancedTab();
  void toControls(const tl::Settings& s);
  void FormActivate();
  void ComboBox1Change();
  void message(const std::string& utf8);

  tl::reg::Hive& hive_;
  std::shared_ptr<MainHost> host_;
  Tf_sub* sub_ = nullptr;
  tl::Settings cur_;
  tl::Settings stored_;  // as last loaded or stored: what a save compares with
};
