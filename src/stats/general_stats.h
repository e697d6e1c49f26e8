// The general statistics screen: the opening form with the user-base scan,
// and the menu form drawn from the compiled figures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dos_files.h"

namespace vorn {

class App;

// Reads every record of the opened MSGINFO.BBS into info, so the last one's
// values remain; a read error is a run-time error naming the file.
void ReadMessageBaseRecords(DosFile& file, const std::string& fileName,
                            std::span<std::uint8_t> info);
// The message base's total messages, from its MSGINFO.BBS record.
std::uint16_t TotalMessages(std::span<const std::uint8_t> info);

void ReadMessageBaseInfo(App& app);
void ShowStartupStatistics(App& app);
void ShowGeneralStatistics(App& app);

}  // namespace vorn
