// The preference store of the browser build: the file store, whose folder is an IndexedDB file
// system mounted by the page, written through to IndexedDB.
//
// A page can be reloaded or closed at any moment, and what the browser lets it do then is little:
// pagehide and visibilitychange fire, but IndexedDB work started in them may never finish. So the
// IndexedDB copy does not wait for the game's flushes: a change (a write the game would flush
// only later, such as the stage progress after each find) is flushed and synced by catchUp(),
// which the page's loop calls after every frame; a change is in IndexedDB a sync after the frame
// that made it. save() flushes and syncs at once.
//
// The file store writes only to the page's memory; each successful or failed flush here starts a
// sync of the folder to IndexedDB. Syncs do not overlap: one asked for while another runs starts
// when that one ends, and covers every flush before it.
// Main thread only.
#pragma once

#include "host/services/PreferenceStore.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora::web {

class SyncedPreferenceStore final : public host::PreferenceStore {
public:
    explicit SyncedPreferenceStore(std::unique_ptr<host::FilePreferenceStore> store);

    void setString(const std::string& name, const std::string& value) override;
    std::string getString(const std::string& name) const override;
    bool hasKey(const std::string& name) const override;
    void deleteKey(const std::string& name) override;
    void deleteAll() override;
    bool save() override;
    std::vector<std::string> keys() const override;

    // Flushes and syncs the changes made since the last flush, if any. A flush that fails is not
    // tried again until the next change or save(), so a full store logs once, not every frame.
    void catchUp();

private:
    std::unique_ptr<host::FilePreferenceStore> store_;
    bool catchUpDue_ = false; // a change since the last flush
};

// Starts a sync of the mounted data folder to IndexedDB (see above).
void syncDataFolder();

} // namespace velmora::web
