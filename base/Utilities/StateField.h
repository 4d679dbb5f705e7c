#pragma once
// Fields an area keeps in its running state that other code reaches through a static accessor
// of the field's own name (`static int32_t& sendPlugins();`): the accessor answers a reference
// into the running state, so the value is made by the area's start-up step and ends with its
// clean-up. Outside a run there is no state to read or write: an access is a programming
// error, logged with the record and the field, and the process aborts.
//
//   // PayChoicePanel.cpp; PayChoiceFields() answers the running state's fields, null outside a run
//   ZEMRA_STATE_FIELD(PayChoicePanelBehaviour, sendPlugins, PayChoiceFields())
//
// Main thread only, like the states they read.

// Logs "<record>::<field> used outside a run ..." and aborts.
[[noreturn]] void AbortOutsideRun(const char* record, const char* field);

// The fields, or the abort above when there are none.
template <class Fields> Fields& RunningFields(Fields* fields, const char* record, const char* field)
{
    if (fields == nullptr)
        AbortOutsideRun(record, field);
    return *fields;
}

// The definition of the accessor `Record::field()`; `fields` is an expression answering a
// pointer to the struct that keeps the member `field` (null outside a run).
#define ZEMRA_STATE_FIELD(Record, field, fields)                                                             \
    auto Record::field()->decltype(fields->field)&                                                           \
    {                                                                                                        \
        return RunningFields(fields, #Record, #field).field;                                                 \
    }
