/*
 * Puts a thin layer between SQLite and the platform's file methods, keeping for each file name a
 * dirty flag and a flush count. Open lets the real VFS open the file and then installs forwarding
 * methods; writes and truncations set the flag, a successful sync clears it and adds to the count.
 * The queries read that table. Connections opened through the layer must be closed before the
 * object goes, because their files hold pointers into it.
 */
#pragma once
// Watches what SQLite writes and flushes to disk, to tell what a power cut would lose: data
// written since the last flush of its file. While a SyncWatch lives it is the default VFS,
// wrapping the one before it.
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>

namespace testsupport {

class SyncWatch {
 public:
  SyncWatch() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    // SQLite allocates this many bytes per open file: a File first, the real VFS's own file right
    // behind it, where Real finds it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "driftline-sync-watch";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncWatch() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  SyncWatch(const SyncWatch&) = delete;
  SyncWatch& operator=(const SyncWatch&) = delete;

  // Files (by name without the folder) holding data that a power cut now would lose.
  std::string Unflushed() const {
    std::string names;
    for (const auto& [name, state] : files_) {
      if (state.unflushed) names += (names.empty() ? "" : ", ") + name;
    }
    return names;
  }
  // Flushes so far by file, for failure messages.
  std::string FlushesByFile() const {
    std::string text;
    for (const auto& [name, state] : files_) text += name + ": " + std::to_string(state.flushes) + "\n";
    return text;
  }
  // Flushes so far, of every file.
  int Flushes() const {
    int count = 0;
    for (const auto& [name, state] : files_) count += state.flushes;
    return count;
  }

 private:
  // Kept per name, not per open file: two handles on the same file share it, so a sync through one
  // clears what the other wrote.
  struct State {
    bool unflushed = false;
    int flushes = 0;
  };
  // base has to come first, as SQLite passes a pointer to it and Of casts that back to the whole
  // File.
  struct File {
    sqlite3_file base;
    sqlite3_io_methods methods;
    State* state;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* watch = static_cast<SyncWatch*>(vfs->pAppData);
    File* watched = Of(file);
    // SQLite closes a file whose pMethods is set even when opening failed, so the field must be
    // null until the real open has made something to close.
    std::memset(watched, 0, sizeof(File));
    const int rc = watch->real_->xOpen(watch->real_, name, watched->Real(), flags, outFlags);
    if (watched->Real()->pMethods == nullptr) return rc;
    std::string base = name != nullptr ? name : "";
    base = base.substr(base.find_last_of('/') + 1);
    watched->state = &watch->files_[base];
    // The copy keeps iVersion, so SQLite calls the newer methods, such as xShmMap or xFetch, only
    // where the real file has them.
    watched->methods = *watched->Real()->pMethods;
    // These lambdas capture nothing, as SQLite wants plain function pointers; what they need they
    // reach through the file.
    watched->methods.xClose = [](sqlite3_file* f) {
      const int closed = Of(f)->Real()->pMethods->xClose(Of(f)->Real());
      Of(f)->base.pMethods = nullptr;
      return closed;
    };
    watched->methods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), data, amount, offset);
    };
    watched->methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      // Set before the write, so one that fails halfway counts as unflushed too.
      Of(f)->state->unflushed = true;
      return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), data, amount, offset);
    };
    watched->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      Of(f)->state->unflushed = true;
      return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
    };
    watched->methods.xSync = [](sqlite3_file* f, int flags) {
      const int synced = Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
      // A failed sync promises nothing about the disk, so the flag stays.
      if (synced == SQLITE_OK) {
        Of(f)->state->unflushed = false;
        ++Of(f)->state->flushes;
      }
      return synced;
    };
    watched->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
    };
    watched->methods.xLock = [](sqlite3_file* f, int level) {
      return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level);
    };
    watched->methods.xUnlock = [](sqlite3_file* f, int level) {
      return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level);
    };
    watched->methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
    };
    watched->methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
    };
    watched->methods.xSectorSize = [](sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); };
    watched->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
    };
    watched->methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), region, size, extend, out);
    };
    watched->methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
    };
    watched->methods.xShmBarrier = [](sqlite3_file* f) { Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real()); };
    watched->methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
      return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag);
    };
    watched->methods.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      return Of(f)->Real()->pMethods->xFetch(Of(f)->Real(), offset, amount, out);
    };
    watched->methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return Of(f)->Real()->pMethods->xUnfetch(Of(f)->Real(), offset, page);
    };
    watched->base.pMethods = &watched->methods;
    return rc;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  // The files hold pointers to the values, which stay valid because a map does not move its nodes
  // when others are added.
  std::map<std::string, State> files_;
};

}  // namespace testsupport
