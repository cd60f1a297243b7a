#pragma once
#include <string>

#include "SettingsFiles.h"
#include "platform/ports/SecretBox.h"
#include "platform/profile/Configuration.h"

// The two stored forms of texts in the state files.
//
// Scrambled text: 1024 bytes (units 0 to 511 of the text XOR the configured 32-value table)
// as a struct entry. A text of 512 units or more is cut to its first 511 units (never half a
// surrogate pair), so it keeps its terminator. Without a valid table nothing is stored and
// everything reads empty.
//
// Protected value: the text's UTF-8 bytes sealed in the user's secret box, stored as
// upper-case hex of nonce and box. Read whole; anything that does not open reads empty.
class StoredForms {
public:
    StoredForms(const settings::SettingsFiles& files, ports::SecretBox& secretBox, const Configuration& configuration)
        : m_files(files), m_secretBox(secretBox), m_configuration(configuration) {}

    void StoreScrambled(const settings::StoredSetting& where, std::u16string_view text) const;
    std::u16string LoadScrambled(const settings::StoredSetting& where) const;
    void StoreProtected(const settings::StoredSetting& where, std::u16string_view text) const;
    std::u16string LoadProtected(const settings::StoredSetting& where) const;
    // The access token the service returned at the last login; empty when missing or unreadable.
    std::u16string ReadAccessToken() const;

private:
    const settings::SettingsFiles& m_files;
    ports::SecretBox& m_secretBox;
    const Configuration& m_configuration;
};
