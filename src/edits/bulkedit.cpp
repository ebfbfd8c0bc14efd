#include "bulkedit.h"

std::string ChangeParameterError(const EventChange&) { return {}; }

void UndoBulk(Song&, const BulkRecord&) {}
void RedoBulk(Song&, const BulkRecord&) {}
std::size_t BulkRecordBytes(const BulkRecord& record) { return sizeof(record); }

BulkOutcome ChangeEvents(Song&, int, const EventPositions&, const EventChange&) { return {}; }
BulkOutcome MoveEvents(Song&, int, const EventPositions&, std::int32_t) { return {}; }
BulkOutcome DeleteEvents(Song&, int, const EventPositions&) { return {}; }
EventClip CopyEvents(const Song&, int, const EventPositions&) { return {}; }
BulkOutcome InsertEvents(Song&, int, std::int32_t, const EventClip&) { return {}; }
ByteString SerialiseClip(const EventClip&) { return {}; }
std::optional<EventClip> ParseClip(const ByteString&) { return std::nullopt; }
std::string DeleteRefusal(const Track&, const EventPositions&) { return {}; }
