/*
 * Ties lists of raw pointers to the global memory behind their items. AtFree and FreeAll take
 * items out of the list before handing them to the virtual FreeItem, which ends in
 * global_block::release. Callers hold addresses only; release finds the handle again from the
 * address.
 */
#include "wavetable/collection.h"

#include <platform/global_memory.h>

namespace orv::seqlib {

void* TCollection::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void TCollection::AtFree(int index) {
  if (index < 0 || index >= Count()) return;
  void* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  FreeItem(item);
}

void TCollection::FreeAll() {
  // Taken out first, so that FreeItem never sees a half-emptied list.
  std::vector<void*> items;
  items.swap(items_);
  for (void* item : items) {
    if (item != nullptr) FreeItem(item);
  }
}

void TCollection::Destroy(TCollection* collection) {
  if (collection == nullptr) return;
  // Runs while the derived object is whole, so FreeItem resolves; a derived destructor's own
  // FreeAll then finds an empty list.
  collection->FreeAll();
  delete collection;
}

void TSampleCollection::FreeSample(TWaveSample* sample) {
  if (sample == nullptr) return;
  global_block::release(sample->Name);
  if (sample->Length != 0) global_block::release(sample->Data);
  // The record goes last, since its fields are read above.
  global_block::release(sample);
}

void TPCharCollection::FreeItem(void* item) { global_block::release(item); }

namespace global_block {

void* allocate(std::size_t bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes == 0 ? 1 : bytes));
  if (block == nullptr) return nullptr;
  void* address = GlobalLock(block);
  if (address == nullptr) GlobalFree(block);
  return address;
}

void release(void* address) {
  if (address == nullptr) return;
  HGLOBAL block = GlobalHandle(address);
  if (block == nullptr) return;
  // GlobalUnlock returns nonzero while locks remain, so this drops every one before the block is
  // freed.
  while (GlobalUnlock(block)) {
  }
  GlobalFree(block);
}

}  // namespace global_block

}  // namespace orv::seqlib
