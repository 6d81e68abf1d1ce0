// SEQLIB's collections: a list of item pointers whose virtual FreeItem says how an item goes.
#pragma once

#include <seqlib/seqlib.h>

#include <cstddef>
#include <vector>

namespace orv::seqlib {

class TCollection {
 public:
  TCollection() = default;
  virtual ~TCollection() = default;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Nil for an index outside 0..Count-1.
  void* At(int index) const;
  void Add(void* item) { items_.push_back(item); }
  // Frees the item at `index` and closes the gap; an index outside the list does nothing.
  void AtFree(int index);
  // Frees every item; the list stays, empty.
  void FreeAll();
  // Forgets every item without freeing any (the items belong to someone else).
  void DeleteAll() { items_.clear(); }
  // FreeAll, then the list itself.
  static void Destroy(TCollection* collection);

 protected:
  virtual void FreeItem(void* item) = 0;

 private:
  std::vector<void*> items_;
};

// TWaveSample records, their names and data in global memory.
class TSampleCollection : public TCollection {
 public:
  ~TSampleCollection() override { FreeAll(); }
  const TWaveSample* Sample(int index) const { return static_cast<const TWaveSample*>(At(index)); }
  static void FreeSample(TWaveSample* sample);

 protected:
  void FreeItem(void* item) override { FreeSample(static_cast<TWaveSample*>(item)); }
};

// NUL-terminated strings in global memory.
class TPCharCollection : public TCollection {
 public:
  ~TPCharCollection() override { FreeAll(); }
  const char* Text(int index) const { return static_cast<const char*>(At(index)); }

 protected:
  void FreeItem(void* item) override;
};

// Global memory as the collections use it: a block allocated and locked for its life.
namespace global_block {
void* allocate(std::size_t bytes);  // nil when memory runs out
void release(void* address);        // nil, or an address that no block starts at, is left alone
}  // namespace global_block

}  // namespace orv::seqlib
