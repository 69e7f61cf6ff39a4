// A host that stands between the game and another host and passes every call on to it: the
// recorder and the computer at the keyboard take part in a few calls each and leave the rest to
// the machine's own host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "pc/host.h"

class PassingHost : public Host {
 public:
  explicit PassingHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}

  bool KeyWaiting() override { return inner_->KeyWaiting(); }
  uint8_t ReadKey() override { return inner_->ReadKey(); }
  bool BothShiftsHeld() override { return inner_->BothShiftsHeld(); }
  bool InsertToggle() override { return inner_->InsertToggle(); }
  TimeOfDay GetTimeOfDay() override { return inner_->GetTimeOfDay(); }
  Date GetDate() override { return inner_->GetDate(); }
  void ToneOn(int hz) override { inner_->ToneOn(hz); }
  void ToneOff() override { inner_->ToneOff(); }
  void Bell() override { inner_->Bell(); }
  int64_t FreeMemory() override { return inner_->FreeMemory(); }
  void Shutdown() override { inner_->Shutdown(); }
  std::string ResolveHighScoreFile(const std::string& name) override {
    return inner_->ResolveHighScoreFile(name);
  }
  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    return inner_->ReadHighScoreFile(path);
  }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    return inner_->LockHighScoreFile(path);
  }
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) override {
    return inner_->ReplaceHighScoreFile(replacement);
  }
  ReplayStage* Stage() override { return inner_->Stage(); }
  void FilesChanged() override { inner_->FilesChanged(); }
  void Notice(const std::string& text) override { inner_->Notice(text); }
  void BossScreenShown(bool shown) override { inner_->BossScreenShown(shown); }
  void SetPadTargets(const PadTargets& targets) override { inner_->SetPadTargets(targets); }
  void AlsoWakeOn(int fd) override { inner_->AlsoWakeOn(fd); }
  void ShowMatchStatus(const std::string& status) override { inner_->ShowMatchStatus(status); }

 protected:
  Host& Inner() { return *inner_; }
  const Host& Inner() const { return *inner_; }

 private:
  std::unique_ptr<Host> inner_;
};
