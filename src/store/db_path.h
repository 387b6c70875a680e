#pragma once
// brevlin::DbPath: the database path behind the program's one cross-thread lock.
// A body that throws while holding the lock poisons it for the rest of the process, so no
// later command works on a database that a failed body may have left half-changed.
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "base/result.h"

namespace brevlin {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

class DbPath {
 public:
  explicit DbPath(std::string path) : path_(std::move(path)) {}

  // Holds the mutex; marks it poisoned when destroyed while an exception unwinds through it.
  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) noexcept = default;
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
    }
    const std::string& path() const { return owner_->path_; }

   private:
    friend class DbPath;
    explicit Guard(DbPath& owner) : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    DbPath* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // Any thread. Fails with kPoisonedLock once poisoned.
  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_) return fail(kPoisonedLock);
    return guard;
  }
  // Locks only long enough to copy the path.
  Result<std::string> copy() {
    auto guard = lock();
    if (!guard) return fail(guard.error());
    return guard->path();
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  std::string path_;
};

}  // namespace brevlin
