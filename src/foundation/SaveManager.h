#pragma once
#include <cstdint>
#include <string>

// The few values that outlive a run, in one save file held in memory and written back whole at every Set.
//
// Keys:
//   "__InitData__"       int    1, written once when no save file exists yet
//   "user-access-token"  string enciphered access token (empty after a logout)
//   "user-refresh-token" string enciphered refresh token
//   "user_id"            string the player's id, written by the profile screen
//   "move_to_games_list" bool   open the games tab when the menu opens
//   "is_friendly_match"  bool   the match being started is friendly
//   "join_match_id"      string "<match id>,<game id>" of a friend's match to join, or empty
//   "last_chat_id"       string the chat that became current last
//   "last_chat_user"     string the friend whose direct chat to reopen in the menu
//   "last_chat_group"    string the group whose chat to reopen in the menu
//   "settings_theme"     string the chosen theme's id
//   "music_volume"       float  read only when present
//   "sfx_volume"         float  read only when "music_volume" is present
class SaveManager {
public:
    // The stored value, or the type's default (empty text, false, 0) when the key is missing.
    template <class T>
    static T Get(const std::string& key);
    template <class T>
    static void Set(const std::string& key, const T& value);
    static bool HasKey(const std::string& key);
    // Deletes the key from the in-memory copy; the file keeps it until the next Set.
    static void Remove(const std::string& key);
    static void Save();
    static void InitializeSave();
    // Where the file lives (under the data folder).
    static std::string FilePath();
    // Forgets the in-memory copy so that the next call loads the file again (a restart, in tests).
    static void ResetForRestart();

    // While a batch lives, Set writes nothing; the last batch to end writes every change in one write, so
    // values that belong together (the token pair) are in the file all together or not at all.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

extern template std::string SaveManager::Get<std::string>(const std::string&);
extern template bool SaveManager::Get<bool>(const std::string&);
extern template float SaveManager::Get<float>(const std::string&);
extern template int32_t SaveManager::Get<int32_t>(const std::string&);
extern template void SaveManager::Set<std::string>(const std::string&, const std::string&);
extern template void SaveManager::Set<bool>(const std::string&, const bool&);
extern template void SaveManager::Set<float>(const std::string&, const float&);
extern template void SaveManager::Set<int32_t>(const std::string&, const int32_t&);
