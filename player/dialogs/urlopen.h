// Tf_urlopen "URLを開く": Opens a movie by its address.
// Created once at start-up, hidden, shown and hidden again by the main window.
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class MainHost;

class Tf_urlopen : public QDialog {
  Q_OBJECT
 public:
  explicit Tf_urlopen(QWidget* parent = nullptr);
  // The main window, which opens the address.
  void setHost(std::shared_ptr<MainHost> host) { host_ = std::move(host); }
  // "開く": hands the address to the host; an empty address opens nothing.
  // The dialog stays open.
  void Button1Click();

 private:
  std::shared_ptr<MainHost> host_;
  QLineEdit* Edit1 = nullptr;
};
