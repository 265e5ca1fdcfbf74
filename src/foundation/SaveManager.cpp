/*
 * Every access first makes sure the save file has been opened, then works on one store shared by
 * the whole program. Reads and removals touch only that store, while a Set also writes the file,
 * unless a batch is open; then the write waits for the last batch to end.
 */
#include "foundation/SaveManager.h"
#include "engine/core/Application.h"
#include "engine/save/SaveStore.h"

#include <filesystem>

namespace {
bool isInitialized = false;
int openBatches = 0;
bool heldBack = false; // a Set made during a batch is not in the file yet
// Built on first use, so static objects in other files can reach it during start-up.
Engine::Save::SaveStore& Store() {
    static Engine::Save::SaveStore store;
    return store;
}
} // namespace

std::string SaveManager::FilePath() {
    return (std::filesystem::path(Engine::Application::DataDir()) / "save.json").string();
}

void SaveManager::InitializeSave() {
    if (isInitialized) return;
    auto& store = Store();
    // Opening first sets an unreadable file aside, so that a fresh one is made below instead of reading junk.
    store.Open(FilePath());
    if (!store.FileExists()) {
        // WriteDirect rather than Save: Save calls back into this method, and isInitialized is
        // still false here.
        store.WriteDirect("__InitData__", int32_t{1});
        store.Open(FilePath());
    }
    isInitialized = true;
}

template <class T>
T SaveManager::Get(const std::string& key) {
    InitializeSave();
    auto v = Store().Get<T>(key);
    return v ? *v : T{};
}

template <class T>
void SaveManager::Set(const std::string& key, const T& value) {
    InitializeSave();
    Store().Set<T>(key, value);
    if (openBatches > 0)
        heldBack = true;
    else
        Save();
}

SaveManager::Batch::Batch() {
    ++openBatches;
}

SaveManager::Batch::~Batch() {
    // With two nested batches the inner end goes from 2 to 1 and returns; the outer reaches 0 and
    // writes, but only if a Set happened.
    if (--openBatches > 0 || !heldBack) return;
    heldBack = false;
    Save();
}

bool SaveManager::HasKey(const std::string& key) {
    InitializeSave();
    return Store().Has(key);
}

void SaveManager::Remove(const std::string& key) {
    InitializeSave();
    Store().Delete(key);
}

void SaveManager::Save() {
    InitializeSave();
    Store().Write();
}

void SaveManager::ResetForRestart() {
    isInitialized = false;
    heldBack = false;
}

// The template bodies live in this file, so only the types listed here link.
template std::string SaveManager::Get<std::string>(const std::string&);
template bool SaveManager::Get<bool>(const std::string&);
template float SaveManager::Get<float>(const std::string&);
template int32_t SaveManager::Get<int32_t>(const std::string&);
template void SaveManager::Set<std::string>(const std::string&, const std::string&);
template void SaveManager::Set<bool>(const std::string&, const bool&);
template void SaveManager::Set<float>(const std::string&, const float&);
template void SaveManager::Set<int32_t>(const std::string&, const int32_t&);
