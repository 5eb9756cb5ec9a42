// The preference store of the browser build: the file store, whose folder is an IndexedDB file
// system mounted by the page, written through to IndexedDB after every flush. The file store
// writes only to the page's memory; each successful or failed save() here starts a sync of the
// folder to IndexedDB, so what was flushed survives closing the page. Syncs do not overlap: one
// asked for while another runs starts when that one ends, and covers every flush before it.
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

private:
    std::unique_ptr<host::FilePreferenceStore> store_;
};

// Starts a sync of the mounted data folder to IndexedDB (see above).
void syncDataFolder();

} // namespace velmora::web
