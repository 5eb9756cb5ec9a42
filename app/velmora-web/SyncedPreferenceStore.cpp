#include "app/velmora-web/SyncedPreferenceStore.h"

#include <emscripten.h>

// The page's side (pre.js) keeps the one sync in flight and the one asked for after it.
EM_JS(void, velmora_sync_data_folder, (), { Module.velmoraSyncDataFolder(); });

namespace velmora::web {

void syncDataFolder() {
    velmora_sync_data_folder();
}

SyncedPreferenceStore::SyncedPreferenceStore(std::unique_ptr<host::FilePreferenceStore> store)
    : store_(std::move(store)) {}

void SyncedPreferenceStore::setString(const std::string& name, const std::string& value) {
    if (!store_->hasKey(name) || store_->getString(name) != value) {
        catchUpDue_ = true;
    }
    store_->setString(name, value);
}
std::string SyncedPreferenceStore::getString(const std::string& name) const {
    return store_->getString(name);
}
bool SyncedPreferenceStore::hasKey(const std::string& name) const {
    return store_->hasKey(name);
}
void SyncedPreferenceStore::deleteKey(const std::string& name) {
    if (store_->hasKey(name)) {
        catchUpDue_ = true;
    }
    store_->deleteKey(name);
}
void SyncedPreferenceStore::deleteAll() {
    if (!store_->keys().empty()) {
        catchUpDue_ = true;
    }
    store_->deleteAll();
}
std::vector<std::string> SyncedPreferenceStore::keys() const {
    return store_->keys();
}

bool SyncedPreferenceStore::save() {
    catchUpDue_ = false;
    const bool saved = store_->save();
    // Even a failed save may have moved files (a set-aside copy, a finished backup switch).
    syncDataFolder();
    return saved;
}

void SyncedPreferenceStore::catchUp() {
    if (catchUpDue_) {
        save();
    }
}

} // namespace velmora::web
