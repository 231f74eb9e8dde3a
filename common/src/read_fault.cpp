/*
 * Builds ReadFault values for two stages: a field rejected while scanning, and a file refused
 * before any reading.
 */
#include "read_fault.h"

#include "field_scanner.h"
#include "input_file.h"

namespace rcx {

ReadFault fieldFault(ReadFault::Kind kind, const FieldScanner &scanner, int record, int field)
{
    ReadFault fault;
    fault.kind = kind;
    fault.line = scanner.fieldLine();
    fault.record = record;
    fault.field = field;
    fault.fieldText = scanner.field();
    fault.fieldTruncated = scanner.fieldTruncated();
    // Records count from 1 and the current one is incomplete: a fault in record 3 leaves 2 kept.
    fault.recordsKept = record - 1;
    return fault;
}

ReadFault openFault(const InputFile &input)
{
    ReadFault fault;
    // Every status but TooLarge, NotRegular included, becomes CannotOpen.
    fault.kind =
        input.status == InputFile::Status::TooLarge ? ReadFault::Kind::TooLarge : ReadFault::Kind::CannotOpen;
    fault.reason = input.reason;
    fault.fileSize = input.size;
    return fault;
}

} // namespace rcx
