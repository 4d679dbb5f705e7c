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

// Logs "<what> was used outside a run of <area>: ..." (the area may be null) and aborts. Every
// area's accessors of its running state end here when there is none.
[[noreturn]] void AbortOutsideRun(const char* what, const char* area = nullptr);

// The fields, or the abort above when there are none.
template <class Fields> Fields& RunningFields(Fields* fields, const char* what)
{
    if (fields == nullptr)
        AbortOutsideRun(what);
    return *fields;
}

// The definition of the accessor `Record::field()`; `fields` is an expression answering a
// pointer to the struct that keeps the member `field` (null outside a run).
#define ZEMRA_STATE_FIELD(Record, field, fields)                                                             \
    auto Record::field()->decltype(fields->field)&                                                           \
    {                                                                                                        \
        return RunningFields(fields, #Record "::" #field).field;                                             \
    }
