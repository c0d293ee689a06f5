/*
 * Hosts the system's VBScript engine in this process to run script text and report its error.
 * runVbscriptText initialises COM, makes the engine from its ProgID, attaches a Site on the stack,
 * parses the text and then sets the engine connected so that the script runs. Errors come back
 * through Site::OnScriptError, whose description becomes the answer. Once COM has started, every
 * path releases the interfaces and uninitialises COM.
 */
#include "support/windows/script_engine.h"

#include "platform/wide_text_windows.h"

// The IIDs of the script-engine interfaces are defined in this file only.
#include <initguid.h>

#include <windows.h>

#include <activscp.h>

namespace windows_test {

namespace {

// The least a host offers: no named items, errors recorded.
class Site final : public IActiveScriptSite {
public:
    // The description of the last error the engine reported; empty when it reported none.
    std::string error;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IActiveScriptSite) {
            *object = static_cast<IActiveScriptSite*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the Site lives on the caller's stack and COM never frees it, so it must
    // outlive the engine's use of it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the caller's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; } // idem
    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    // No named items are ever added, so no name is found.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR, DWORD, IUnknown**, ITypeInfo**) override {
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    // The BSTRs filled into EXCEPINFO belong to the caller and are freed here; SysFreeString
    // ignores null. Without a description, the answer falls back to the scode number.
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* scriptError) override {
        EXCEPINFO info{};
        scriptError->GetExceptionInfo(&info);
        error = info.bstrDescription != nullptr
                    ? platform::windows::fromWide(info.bstrDescription)
                    : "script error " + std::to_string(static_cast<long>(info.scode));
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }
};

} // namespace

std::string runVbscriptText(const std::wstring& script) {
    // A failure here returns before CoUninitialize, which must balance only a successful
    // initialisation (S_FALSE included).
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return "COM cannot be initialised";
    }
    std::string result;
    Site site;
    CLSID engineId{};
    IActiveScript* engine = nullptr;
    IActiveScriptParse* parser = nullptr;
    // The chain stops at the first failure, so engine and parser may each be null or set; the
    // releases below handle both.
    if (FAILED(CLSIDFromProgID(L"VBScript", &engineId)) ||
        FAILED(CoCreateInstance(engineId, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(&engine))) ||
        FAILED(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser))) ||
        FAILED(engine->SetScriptSite(&site)) || FAILED(parser->InitNew())) {
        result = "the VBScript engine cannot be started";
    } else {
        EXCEPINFO info{};
        const HRESULT parsed = parser->ParseScriptText(script.c_str(), nullptr, nullptr, nullptr, 0,
                                                       0, 0, nullptr, &info);
        if (SUCCEEDED(parsed)) {
            // Entering the connected state runs the script's global code, and its errors are
            // reported to the site.
            engine->SetScriptState(SCRIPTSTATE_CONNECTED);
        }
        // The site's text comes first because it carries the engine's own description. A failed
        // parse with no such text gets a general message.
        result = !site.error.empty() ? site.error
                 : FAILED(parsed)    ? "the script cannot be run"
                                     : std::string();
        engine->Close();
    }
    if (parser != nullptr) {
        parser->Release();
    }
    if (engine != nullptr) {
        engine->Release();
    }
    CoUninitialize();
    return result;
}

} // namespace windows_test
