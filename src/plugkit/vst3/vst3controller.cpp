// VST3Client as edit controller, unit information and MIDI mapping. [main thread]
//
// Host parameter list: position 0 is bypass (ID 998), 1 program change (ID 999), then the
// client's parameters (ID = index), then, for plug-ins that receive MIDI, one parameter per
// MIDI controller of each channel.
//
// Switches and lists are declared as such, so hosts draw them with their entries and record
// stepped automation: a bool parameter has 1 step, an enumeration (entries - 1) steps and the
// list flag; every other kind is continuous. The normalised mapping stays the parameter's
// own: at each step position k / steps it selects the same entry as the host's rule for
// discrete values, step = min(steps, floor(v (steps + 1))).

#include <cstdio>
#include <cstring>

#include "plugkit/client/client.h"
#include "plugkit/client/integerparameter.h"
#include "plugkit/client/parameter.h"
#include "plugkit/core/memory.h"
#include "plugkit/core/numberparse.h"
#include "plugkit/vst3/mainthreadwakeup.h"
#include "plugkit/vst3/midiccparams.h"
#include "plugkit/vst3/plugkitview.h"
#include "plugkit/vst3/text16.h"
#include "plugkit/vst3/vst3client.h"
#include "plugkit/window/nativewindow.h"

namespace plugkit
{

namespace
{

// Client parameters use their index as ID, so a bound check against the count identifies them.
bool isClientParam(vst3::ParamID id, int numParams)
{
    return id < vst3::ParamID(numParams);
}

// Step count and list flag of a client parameter as the host sees it.
void describeSteps(Parameter* p, vst3::ParameterInfo& info)
{
    // A bool has 1 step; an enumeration of 4 entries gets 3 steps and the list flag; a one-entry
    // enumeration and every other kind keep stepCount 0 from the caller's memset, i.e. continuous.
    if (p->kind() == ParameterKind::Bool)
        info.stepCount = 1;
    else if (auto* e = parameterCast<EnumParameter>(p); e != nullptr && e->numEntries() > 1)
    {
        info.stepCount = e->numEntries() - 1;
        info.flags |= vst3::ParameterInfo::kIsList;
    }
}

} // namespace

vst3::int32 VST3Client::getParameterCount()
{
    // Bypass and program change sit before the client's parameters; e.g. 10 client parameters
    // without MIDI input give 12.
    return numParams_ + 2 + (midiCCValues_ != nullptr ? kMidiCCParamCount : 0);
}

vst3::tresult VST3Client::getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info)
{
    // Each of the host's parameter queries first gives owed notices a chance to go out.
    hostQueryMoment();
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return vst3::kResultFalse;
    // Zeroed so fields left unset below, such as units or a continuous stepCount, read empty or 0.
    std::memset(&info, 0, sizeof(info));
    info.unitId = vst3::kRootUnitId;
    if (paramIndex == 0)
    {
        info.id = kBypassParamID;
        widenText(info.title, "Bypass", 128);
        widenText(info.shortTitle, "Byp", 128);
        info.stepCount = 1;
        info.defaultNormalizedValue = 0.0;
        // kIsBypass lets the host tie its own bypass control to this parameter; 1 step with the
        // list flag shows it as a two-entry switch.
        info.flags = vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsList | vst3::ParameterInfo::kIsBypass;
    }
    else if (paramIndex == 1)
    {
        info.id = kProgramChangeParamID;
        widenText(info.title, "Preset", 128);
        widenText(info.shortTitle, "Pre", 128);
        // The program change gets kIsProgramChange without kCanAutomate; 5 programs give 4 steps
        // and the list flag.
        info.stepCount = programSteps_;
        info.defaultNormalizedValue = 0.0;
        info.flags = vst3::ParameterInfo::kIsProgramChange;
        if (programSteps_ > 0)
            info.flags |= vst3::ParameterInfo::kIsList;
    }
    else if (paramIndex < numParams_ + 2)
    {
        // Positions 2 to numParams_ + 1 map to client index paramIndex - 2, which is also the host
        // ID.
        Parameter* p = client_->param(paramIndex - 2);
        info.id = vst3::ParamID(paramIndex - 2);
        widenText(info.title, p->name(), 128);
        widenText(info.shortTitle, p->name(), 128);
        widenText(info.units, p->label(), 128);
        info.defaultNormalizedValue = p->getNormalizedDefault();
        info.flags = p->isAutomatable() ? vst3::ParameterInfo::kCanAutomate : 0;
        describeSteps(p, info);
    }
    else
    {
        // k counts within the MIDI CC block: its channel is k / kMidiCCPerChannel and its
        // controller the remainder; these parameters carry no flags and no steps.
        const int k = paramIndex - numParams_ - 2;
        info.id = kMidiCCParamBase + vst3::ParamID(k);
        char title[128];
        std::snprintf(title, sizeof(title), "MIDI CC %d|%d", k / kMidiCCPerChannel, k % kMidiCCPerChannel);
        widenText(info.title, title, 128);
    }
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string)
{
    hostQueryMoment();
    if (string == nullptr)
        return vst3::kResultFalse;
    char text[128];
    // MIDI CC values are shown as the raw normalised number with four decimals.
    if (midiCCValues_ != nullptr && isMidiCCParamID(id))
        std::snprintf(text, sizeof(text), "%2.4f", valueNormalized);
    else if (id == kProgramChangeParamID)
    {
        const char* name = "None";
        // Without valid program steps the text is "None" instead of a program name.
        if (programStepsAreValid())
            name = client_->programName(programIndexFromNormalized(valueNormalized));
        std::snprintf(text, sizeof(text), "%s", name);
    }
    else if (id == kBypassParamID)
        std::snprintf(text, sizeof(text), "%s", valueNormalized < 0.5 ? "No" : "Yes");
    else if (isClientParam(id, numParams_))
        client_->param(int(id))->stringFromNormalizedValue(valueNormalized, text, sizeof(text));
    else
        return vst3::kResultFalse;
    // Every accepted ID reaches this point; the host's buffer receives at most 128 units.
    widenText(string, text, 128);
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                vst3::ParamValue& valueNormalized)
{
    hostQueryMoment();
    // Bypass and program change cannot be set from text.
    if (id == kBypassParamID || id == kProgramChangeParamID)
        return vst3::kResultFalse;
    char text[129];
    // Each host character keeps only its low byte, so only ASCII text passes through unchanged.
    narrowTextLowByte(text, sizeof(text), string, 128);
    if (midiCCValues_ != nullptr && isMidiCCParamID(id))
    {
        const char* end = nullptr;
        bool error = false;
        // The parsed number is returned as the normalised value as it stands.
        valueNormalized = stb__clex_parse_number_literal(text, &end, &error, true);
        return vst3::kResultOk;
    }
    if (!isClientParam(id, numParams_))
        return vst3::kResultFalse;
    double value = 0.0;
    if (!client_->param(int(id))->normalizedValueFromString(text, &value))
        return vst3::kResultFalse;
    valueNormalized = value;
    return vst3::kResultOk;
}

vst3::ParamValue VST3Client::normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized)
{
    hostQueryMoment();
    if (id == kProgramChangeParamID)
        return double(programIndexFromNormalized(valueNormalized));
    if (id == kBypassParamID)
        return valueNormalized * 2.0 >= 1.0 ? 1.0 : 0.0; // trunc(2v) > 0
    if (isClientParam(id, numParams_) || (midiCCValues_ != nullptr && isMidiCCParamID(id)))
        return valueNormalized; // the host's plain value is the normalised one
    return 0.0;
}

vst3::ParamValue VST3Client::plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue)
{
    hostQueryMoment();
    // Inverse of the program mapping: plain 3 with 4 steps gives 0.75; with no steps every plain
    // value gives 0.
    if (id == kProgramChangeParamID)
        return programSteps_ == 0 ? 0.0 : plainValue / double(programSteps_);
    // Bypass, client and MIDI CC parameters use the same number in both scales.
    if (id == kBypassParamID || isClientParam(id, numParams_) || (midiCCValues_ != nullptr && isMidiCCParamID(id)))
        return plainValue;
    return 0.0;
}

vst3::ParamValue VST3Client::getParamNormalized(vst3::ParamID id)
{
    hostQueryMoment();
    // The value itself comes from currentNormalized, which callers outside the host's queries use
    // too.
    return currentNormalized(id);
}

vst3::ParamValue VST3Client::currentNormalized(vst3::ParamID id)
{
    if (midiCCValues_ != nullptr && isMidiCCParamID(id))
        return midiCCValues_[id - kMidiCCParamBase];
    if (id == kProgramChangeParamID)
        return programSteps_ == 0 ? 0.0 : double(client_->currentProgram()) / double(programSteps_);
    if (id == kBypassParamID)
        return bypass_.load() ? 1.0 : 0.0;
    // A client parameter reports the value it keeps for the host.
    if (isClientParam(id, numParams_))
        return client_->param(int(id))->getForHost();
    return 0.0;
}

vst3::tresult VST3Client::setParamNormalized(vst3::ParamID id, vst3::ParamValue value)
{
    // Unlike the host's queries, this does not call hostQueryMoment; a program change posts its
    // own notice.
    if (midiCCValues_ != nullptr && isMidiCCParamID(id))
        midiCCValues_[id - kMidiCCParamBase] = value;
    else if (id == kProgramChangeParamID)
    {
        // With invalid program steps the value is ignored, yet the call still returns kResultOk.
        if (programStepsAreValid())
        {
            client_->loadProgramFromHost(programIndexFromNormalized(value));
            // The program set other parameters behind the host's back. The host is told to
            // read them all again once this call has returned: it may hold locks here that
            // its restartComponent waits for.
            postHostNotice(vst3::kParamValuesChanged);
        }
    }
    else if (id == kBypassParamID)
        bypass_.store(value >= 0.5);
    else if (isClientParam(id, numParams_))
        client_->param(int(id))->setFromHost(value);
    else
        return vst3::kResultFalse;
    return vst3::kResultOk;
}

vst3::tresult VST3Client::setComponentHandler(vst3::IComponentHandler* handler)
{
    // Passing the current handler again returns early, so its reference is not taken twice.
    if (handler == componentHandler_)
        return vst3::kResultOk;
    // A wake-up asked of the old handler's run loop is dropped before that handler is released.
    wakeup_->forget(componentHandler_);
    wakeupRequested_ = false;
    if (componentHandler_ != nullptr)
        componentHandler_->release();
    componentHandler_ = handler;
    // The new handler gets a counted reference, dropped by the next call here or by the
    // destructor.
    if (componentHandler_ != nullptr)
        componentHandler_->addRef();
    if (notices_.pending())
        postHostNotice(0); // asks the new handler's run loop, if any
    return vst3::kResultOk;
}

vst3::IPlugView* VST3Client::createView(vst3::FIDString name)
{
    // Without a native window on this system the host shows its generic editor instead.
    if (!kHasNativeEditorWindow)
        return nullptr;
    // Only the editor view type is served, and each call makes a new PlugkitView.
    if (!client_->pluginInfo().hasGUI || name == nullptr || std::strcmp(name, vst3::kViewTypeEditor) != 0)
        return nullptr;
    return mallocNew<PlugkitView>(this);
}

vst3::tresult VST3Client::setKnobMode(vst3::KnobMode mode)
{
    // Only linear knob mode is accepted.
    return mode == vst3::kLinearMode ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult VST3Client::openHelp(vst3::TBool)
{
    return vst3::kResultFalse;
}

vst3::tresult VST3Client::openAboutBox(vst3::TBool)
{
    return vst3::kResultFalse;
}

vst3::int32 VST3Client::getUnitCount()
{
    return 1;
}

vst3::tresult VST3Client::getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info)
{
    if (unitIndex != 0)
        return vst3::kResultFalse;
    std::memset(&info, 0, sizeof(info));
    info.id = vst3::kRootUnitId;
    info.parentUnitId = vst3::kNoParentUnitId;
    widenText(info.name, "Root Unit", 128);
    // The single root unit links to the single program list, whose ID getProgramListInfo reports.
    info.programListId = kFactoryProgramListID;
    return vst3::kResultOk;
}

vst3::int32 VST3Client::getProgramListCount()
{
    return 1;
}

vst3::tresult VST3Client::getProgramListInfo(vst3::int32, vst3::ProgramListInfo& info)
{
    // One list exists, so every list index answers with it; its program count is the client's.
    std::memset(&info, 0, sizeof(info));
    info.id = kFactoryProgramListID;
    widenText(info.name, "Factory Presets", 128);
    info.programCount = client_->numPrograms();
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                         vst3::String128 name)
{
    // Unknown list IDs, indices outside the client's programs and a null buffer all give
    // kResultFalse.
    if (listId != kFactoryProgramListID || programIndex < 0 || programIndex >= client_->numPrograms() ||
        name == nullptr)
        return vst3::kResultFalse;
    widenText(name, client_->programName(programIndex), 128);
    return vst3::kResultOk;
}

vst3::tresult VST3Client::getProgramInfo(vst3::ProgramListID, vst3::int32, vst3::CString, vst3::String128)
{
    return vst3::kNotImplemented;
}

vst3::tresult VST3Client::hasProgramPitchNames(vst3::ProgramListID, vst3::int32)
{
    return vst3::kResultFalse;
}

vst3::tresult VST3Client::getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16, vst3::String128)
{
    return vst3::kResultFalse;
}

vst3::UnitID VST3Client::getSelectedUnit()
{
    return vst3::kRootUnitId;
}

vst3::tresult VST3Client::selectUnit(vst3::UnitID unitId)
{
    return unitId == vst3::kRootUnitId ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult VST3Client::getUnitByBus(vst3::MediaType, vst3::BusDirection, vst3::int32, vst3::int32,
                                       vst3::UnitID& unitId)
{
    unitId = vst3::kRootUnitId;
    return vst3::kResultOk;
}

vst3::tresult VST3Client::setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*)
{
    return vst3::kNotImplemented;
}

vst3::tresult VST3Client::getMidiControllerAssignment(vst3::int32, vst3::int16 channel,
                                                      vst3::CtrlNumber midiControllerNumber, vst3::ParamID& id)
{
    // Controller numbers run from 0 through kCtrlPitchBend, so entries past CC 127 map too; the
    // bus index plays no part.
    if (midiControllerNumber < 0 || midiControllerNumber > vst3::kCtrlPitchBend || channel < 0 ||
        channel >= kMidiCCChannels)
        return vst3::kResultFalse;
    // E.g. channel 1, controller 7 gives kMidiCCParamBase + kMidiCCPerChannel + 7, the same layout
    // getParameterInfo uses for its titles.
    id = kMidiCCParamBase + vst3::ParamID(channel * kMidiCCPerChannel + midiControllerNumber);
    return vst3::kResultOk;
}

} // namespace plugkit
