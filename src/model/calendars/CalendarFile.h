// The exceptions of a calendar as an iCalendar file: one event a
// exception, from its first day's start to its last day's 23:59:59 as
// floating local times, named in DESCRIPTION and SUMMARY. The file's
// import is CCalendar::ImportICalendar.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

class CCalendar;

std::string ExceptionsAsICalendar(const CCalendar& calendar, int64_t stampUtc);
// Writes the file whole or not at all; false when it cannot be written.
bool WriteExceptionsFile(const CCalendar& calendar, const std::wstring& path);

}  // namespace lumora
