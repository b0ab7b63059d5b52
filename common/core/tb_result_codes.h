// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Result codes of the platform calls, with the 32-bit values the DirectX 7 and Windows SDKs give
// them. Our platform layer returns these, so the log names a failure exactly as on the original
// platform (see tb_result_names.h).
#include <cstdint>

// Packs an HRESULT: the top bit marks failure, the facility starts at bit 16 and the code fills
// the low 16 bits. hresult_error(7, 5) is 0x80000000 | 0x00070000 | 5 = 0x80070005. Nothing is
// masked, so a code above 0xFFFF would spill into the facility.
constexpr uint32_t hresult_error(uint32_t facility, uint32_t code)
{
    return 0x80000000u | facility << 16 | code;
}
// DirectDraw failures, facility 0x876: dd_code(450) is 0x887601C2, since 450 is 0x1C2. The
// argument is the decimal code, not the finished value.
constexpr uint32_t dd_code(uint32_t code)
{
    return hresult_error(0x876, code);
}
// DirectSound failures, facility 0x878: ds_code(150) is 0x88780096. The facility alone keeps these
// apart from DirectDraw codes with the same number.
constexpr uint32_t ds_code(uint32_t code)
{
    return hresult_error(0x878, code);
}
// A Windows error number as a failure of facility 7. Zero gets no special treatment, unlike in the
// SDK's HRESULT_FROM_WIN32: win32_code(0) is 0x80070000, a failure, so pass only real errors.
constexpr uint32_t win32_code(uint32_t code)
{
    return hresult_error(7, code);
}

// COM and the Windows base.
constexpr uint32_t S_OK = 0;
// A success that is not zero. Test the top bit to tell failure from success; comparing with S_OK
// would take this for an error.
constexpr uint32_t S_FALSE = 1;
constexpr uint32_t E_NOTIMPL = 0x80004001u;
constexpr uint32_t E_NOINTERFACE = 0x80004002u;
constexpr uint32_t E_POINTER = 0x80004003u;
constexpr uint32_t E_ABORT = 0x80004004u;
constexpr uint32_t E_FAIL = 0x80004005u;
// Not a final failure: the data is not there yet, and the same request may succeed later.
constexpr uint32_t E_PENDING = 0x8000000Au;
constexpr uint32_t E_UNEXPECTED = 0x8000FFFFu;
// 0x80070005. DirectSound and DirectInput both reuse it below, DirectInput under a name that
// speaks of priority rather than access.
constexpr uint32_t E_ACCESSDENIED = win32_code(5);
constexpr uint32_t E_HANDLE = win32_code(6);
constexpr uint32_t E_OUTOFMEMORY = win32_code(14);
// 87 is 0x57, so this is 0x80070057, the value behind the invalid-parameter names of all three
// DirectX parts below.
constexpr uint32_t E_INVALIDARG = win32_code(87);
// From here to CO_E_MSI_ERROR the values run on without a gap, 0x80004006 to 0x80004023, all in
// facility 0. They are written out in full because none of the helpers above builds that facility.
constexpr uint32_t CO_E_INIT_TLS = 0x80004006u;
constexpr uint32_t CO_E_INIT_SHARED_ALLOCATOR = 0x80004007u;
constexpr uint32_t CO_E_INIT_MEMORY_ALLOCATOR = 0x80004008u;
constexpr uint32_t CO_E_INIT_CLASS_CACHE = 0x80004009u;
constexpr uint32_t CO_E_INIT_RPC_CHANNEL = 0x8000400Au;
constexpr uint32_t CO_E_INIT_TLS_SET_CHANNEL_CONTROL = 0x8000400Bu;
constexpr uint32_t CO_E_INIT_TLS_CHANNEL_CONTROL = 0x8000400Cu;
constexpr uint32_t CO_E_INIT_UNACCEPTED_USER_ALLOCATOR = 0x8000400Du;
constexpr uint32_t CO_E_INIT_SCM_MUTEX_EXISTS = 0x8000400Eu;
constexpr uint32_t CO_E_INIT_SCM_FILE_MAPPING_EXISTS = 0x8000400Fu;
constexpr uint32_t CO_E_INIT_SCM_MAP_VIEW_OF_FILE = 0x80004010u;
constexpr uint32_t CO_E_INIT_SCM_EXEC_FAILURE = 0x80004011u;
constexpr uint32_t CO_E_INIT_ONLY_SINGLE_THREADED = 0x80004012u;
constexpr uint32_t CO_E_CANT_REMOTE = 0x80004013u;
constexpr uint32_t CO_E_BAD_SERVER_NAME = 0x80004014u;
constexpr uint32_t CO_E_WRONG_SERVER_IDENTITY = 0x80004015u;
constexpr uint32_t CO_E_OLE1DDE_DISABLED = 0x80004016u;
constexpr uint32_t CO_E_RUNAS_SYNTAX = 0x80004017u;
constexpr uint32_t CO_E_CREATEPROCESS_FAILURE = 0x80004018u;
constexpr uint32_t CO_E_RUNAS_CREATEPROCESS_FAILURE = 0x80004019u;
constexpr uint32_t CO_E_RUNAS_LOGON_FAILURE = 0x8000401Au;
constexpr uint32_t CO_E_LAUNCH_PERMSSION_DENIED = 0x8000401Bu; // sic: the identifier as the headers spell it
constexpr uint32_t CO_E_START_SERVICE_FAILURE = 0x8000401Cu;
constexpr uint32_t CO_E_REMOTE_COMMUNICATION_FAILURE = 0x8000401Du;
constexpr uint32_t CO_E_SERVER_START_TIMEOUT = 0x8000401Eu;
constexpr uint32_t CO_E_CLSREG_INCONSISTENT = 0x8000401Fu;
constexpr uint32_t CO_E_IIDREG_INCONSISTENT = 0x80004020u;
constexpr uint32_t CO_E_NOT_SUPPORTED = 0x80004021u;
constexpr uint32_t CO_E_RELOAD_DLL = 0x80004022u;
constexpr uint32_t CO_E_MSI_ERROR = 0x80004023u;
// Facility 4 from here on, where an interface defines its own codes. This one means that COM was
// used on a thread before it was initialised there.
constexpr uint32_t CO_E_NOTINITIALIZED = 0x800401F0u;
constexpr uint32_t CLASS_E_NOAGGREGATION = 0x80040110u;
constexpr uint32_t REGDB_E_CLASSNOTREG = 0x80040154u;

// DirectDraw. Several names are the standard codes above.
constexpr uint32_t DD_OK = S_OK;
// An alias has the same value as its standard code, so the number alone does not tell which part
// failed, and a switch cannot list both names: the duplicate case would not compile.
constexpr uint32_t DDERR_GENERIC = E_FAIL;
constexpr uint32_t DDERR_INVALIDPARAMS = E_INVALIDARG;
// DirectDraw borrows COM's code here, while DirectSound has its own (170) and DirectInput uses a
// Windows error (21). A test for one does not catch the others.
constexpr uint32_t DDERR_NOTINITIALIZED = CO_E_NOTINITIALIZED;
constexpr uint32_t DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr uint32_t DDERR_UNSUPPORTED = E_NOTIMPL;
// 0x88760005. The codes from here to the end of the DirectDraw group rise but have gaps, so a name
// cannot be found by counting from a neighbour.
constexpr uint32_t DDERR_ALREADYINITIALIZED = dd_code(5);
constexpr uint32_t DDERR_CANNOTATTACHSURFACE = dd_code(10);
constexpr uint32_t DDERR_CANNOTDETACHSURFACE = dd_code(20);
constexpr uint32_t DDERR_CURRENTLYNOTAVAIL = dd_code(40);
constexpr uint32_t DDERR_EXCEPTION = dd_code(55);
constexpr uint32_t DDERR_HEIGHTALIGN = dd_code(90);
constexpr uint32_t DDERR_INCOMPATIBLEPRIMARY = dd_code(95);
constexpr uint32_t DDERR_INVALIDCAPS = dd_code(100);
constexpr uint32_t DDERR_INVALIDCLIPLIST = dd_code(110);
// Three similar names have separate values: this is 0x88760078, DDERR_WRONGMODE (587) is
// 0x8876024B and DDERR_UNSUPPORTEDMODE (590) is 0x8876024E.
constexpr uint32_t DDERR_INVALIDMODE = dd_code(120);
constexpr uint32_t DDERR_INVALIDOBJECT = dd_code(130);
constexpr uint32_t DDERR_INVALIDPIXELFORMAT = dd_code(145);
constexpr uint32_t DDERR_INVALIDRECT = dd_code(150);
constexpr uint32_t DDERR_LOCKEDSURFACES = dd_code(160);
constexpr uint32_t DDERR_NO3D = dd_code(170);
constexpr uint32_t DDERR_NOALPHAHW = dd_code(180);
constexpr uint32_t DDERR_NOSTEREOHARDWARE = dd_code(181);
constexpr uint32_t DDERR_NOSURFACELEFT = dd_code(182);
constexpr uint32_t DDERR_NOCLIPLIST = dd_code(205);
constexpr uint32_t DDERR_NOCOLORCONVHW = dd_code(210);
constexpr uint32_t DDERR_NOCOOPERATIVELEVELSET = dd_code(212);
// Easily confused with DDERR_COLORKEYNOTSET: this one is 215, 0x887600D7, the other 400,
// 0x88760190.
constexpr uint32_t DDERR_NOCOLORKEY = dd_code(215);
constexpr uint32_t DDERR_NOCOLORKEYHW = dd_code(220);
constexpr uint32_t DDERR_NODIRECTDRAWSUPPORT = dd_code(222);
// The caller lacks exclusive mode. The opposite case, where it is already taken, is
// DDERR_EXCLUSIVEMODEALREADYSET (581).
constexpr uint32_t DDERR_NOEXCLUSIVEMODE = dd_code(225);
constexpr uint32_t DDERR_NOFLIPHW = dd_code(230);
constexpr uint32_t DDERR_NOGDI = dd_code(240);
constexpr uint32_t DDERR_NOMIRRORHW = dd_code(250);
// 0x887600FF, DirectDraw's own code; DIERR_NOTFOUND is a Windows error with a different value.
constexpr uint32_t DDERR_NOTFOUND = dd_code(255);
constexpr uint32_t DDERR_NOOVERLAYHW = dd_code(260);
constexpr uint32_t DDERR_OVERLAPPINGRECTS = dd_code(270);
constexpr uint32_t DDERR_NORASTEROPHW = dd_code(280);
constexpr uint32_t DDERR_NOROTATIONHW = dd_code(290);
constexpr uint32_t DDERR_NOSTRETCHHW = dd_code(310);
constexpr uint32_t DDERR_NOT4BITCOLOR = dd_code(316);
constexpr uint32_t DDERR_NOT4BITCOLORINDEX = dd_code(317);
constexpr uint32_t DDERR_NOT8BITCOLOR = dd_code(320);
constexpr uint32_t DDERR_NOTEXTUREHW = dd_code(330);
constexpr uint32_t DDERR_NOVSYNCHW = dd_code(335);
constexpr uint32_t DDERR_NOZBUFFERHW = dd_code(340);
constexpr uint32_t DDERR_NOZOVERLAYHW = dd_code(350);
constexpr uint32_t DDERR_OUTOFCAPS = dd_code(360);
// 380 is 0x17C, so 0x8876017C. It concerns display memory only; system memory running out is
// DDERR_OUTOFMEMORY, 0x8007000E, and a caller that falls back to system memory must tell them
// apart.
constexpr uint32_t DDERR_OUTOFVIDEOMEMORY = dd_code(380);
constexpr uint32_t DDERR_OVERLAYCANTCLIP = dd_code(382);
constexpr uint32_t DDERR_OVERLAYCOLORKEYONLYONEACTIVE = dd_code(384);
constexpr uint32_t DDERR_PALETTEBUSY = dd_code(387);
constexpr uint32_t DDERR_COLORKEYNOTSET = dd_code(400);
constexpr uint32_t DDERR_SURFACEALREADYATTACHED = dd_code(410);
constexpr uint32_t DDERR_SURFACEALREADYDEPENDENT = dd_code(420);
constexpr uint32_t DDERR_SURFACEBUSY = dd_code(430);
constexpr uint32_t DDERR_CANTLOCKSURFACE = dd_code(435);
constexpr uint32_t DDERR_SURFACEISOBSCURED = dd_code(440);
// 0x887601C2. The surface object still exists but its memory is gone: it has to be restored and
// its picture drawn again before use.
constexpr uint32_t DDERR_SURFACELOST = dd_code(450);
constexpr uint32_t DDERR_SURFACENOTATTACHED = dd_code(460);
constexpr uint32_t DDERR_TOOBIGHEIGHT = dd_code(470);
constexpr uint32_t DDERR_TOOBIGSIZE = dd_code(480);
constexpr uint32_t DDERR_TOOBIGWIDTH = dd_code(490);
constexpr uint32_t DDERR_UNSUPPORTEDFORMAT = dd_code(510);
constexpr uint32_t DDERR_UNSUPPORTEDMASK = dd_code(520);
constexpr uint32_t DDERR_INVALIDSTREAM = dd_code(521);
constexpr uint32_t DDERR_VERTICALBLANKINPROGRESS = dd_code(537);
// 540 is 0x21C, so 0x8876021C. A busy signal rather than a fault: the blitter or flip has not
// finished and the call can be repeated.
constexpr uint32_t DDERR_WASSTILLDRAWING = dd_code(540);
constexpr uint32_t DDERR_DDSCAPSCOMPLEXREQUIRED = dd_code(542);
constexpr uint32_t DDERR_XALIGN = dd_code(560);
constexpr uint32_t DDERR_INVALIDDIRECTDRAWGUID = dd_code(561);
constexpr uint32_t DDERR_DIRECTDRAWALREADYCREATED = dd_code(562);
constexpr uint32_t DDERR_NODIRECTDRAWHW = dd_code(563);
constexpr uint32_t DDERR_PRIMARYSURFACEALREADYEXISTS = dd_code(564);
constexpr uint32_t DDERR_NOEMULATION = dd_code(565);
constexpr uint32_t DDERR_REGIONTOOSMALL = dd_code(566);
constexpr uint32_t DDERR_CLIPPERISUSINGHWND = dd_code(567);
constexpr uint32_t DDERR_NOCLIPPERATTACHED = dd_code(568);
constexpr uint32_t DDERR_NOHWND = dd_code(569);
constexpr uint32_t DDERR_HWNDSUBCLASSED = dd_code(570);
constexpr uint32_t DDERR_HWNDALREADYSET = dd_code(571);
constexpr uint32_t DDERR_NOPALETTEATTACHED = dd_code(572);
constexpr uint32_t DDERR_NOPALETTEHW = dd_code(573);
constexpr uint32_t DDERR_BLTFASTCANTCLIP = dd_code(574);
constexpr uint32_t DDERR_NOBLTHW = dd_code(575);
constexpr uint32_t DDERR_NODDROPSHW = dd_code(576);
constexpr uint32_t DDERR_OVERLAYNOTVISIBLE = dd_code(577);
constexpr uint32_t DDERR_NOOVERLAYDEST = dd_code(578);
constexpr uint32_t DDERR_INVALIDPOSITION = dd_code(579);
constexpr uint32_t DDERR_NOTAOVERLAYSURFACE = dd_code(580);
constexpr uint32_t DDERR_EXCLUSIVEMODEALREADYSET = dd_code(581);
constexpr uint32_t DDERR_NOTFLIPPABLE = dd_code(582);
constexpr uint32_t DDERR_CANTDUPLICATE = dd_code(583);
constexpr uint32_t DDERR_NOTLOCKED = dd_code(584);
constexpr uint32_t DDERR_CANTCREATEDC = dd_code(585);
constexpr uint32_t DDERR_NODC = dd_code(586);
constexpr uint32_t DDERR_WRONGMODE = dd_code(587);
constexpr uint32_t DDERR_IMPLICITLYCREATED = dd_code(588);
constexpr uint32_t DDERR_NOTPALETTIZED = dd_code(589);
constexpr uint32_t DDERR_UNSUPPORTEDMODE = dd_code(590);
constexpr uint32_t DDERR_NOMIPMAPHW = dd_code(591);
constexpr uint32_t DDERR_INVALIDSURFACETYPE = dd_code(592);
constexpr uint32_t DDERR_NOOPTIMIZEHW = dd_code(600);
constexpr uint32_t DDERR_NOTLOADED = dd_code(601);
constexpr uint32_t DDERR_NOFOCUSWINDOW = dd_code(602);
constexpr uint32_t DDERR_NOTONMIPMAPSUBLEVEL = dd_code(603);
constexpr uint32_t DDERR_DCALREADYCREATED = dd_code(620);
constexpr uint32_t DDERR_NONONLOCALVIDMEM = dd_code(630);
constexpr uint32_t DDERR_CANTPAGELOCK = dd_code(640);
constexpr uint32_t DDERR_CANTPAGEUNLOCK = dd_code(660);
constexpr uint32_t DDERR_NOTPAGELOCKED = dd_code(680);
// 690 is 0x2B2, so 0x887602B2. DIERR_MOREDATA has the same ending but the value 0x80040202.
constexpr uint32_t DDERR_MOREDATA = dd_code(690);
constexpr uint32_t DDERR_EXPIRED = dd_code(691);
constexpr uint32_t DDERR_TESTFINISHED = dd_code(692);
constexpr uint32_t DDERR_NEWMODE = dd_code(693);
constexpr uint32_t DDERR_D3DNOTINITIALIZED = dd_code(694);
constexpr uint32_t DDERR_VIDEONOTACTIVE = dd_code(695);
constexpr uint32_t DDERR_NOMONITORINFORMATION = dd_code(696);
constexpr uint32_t DDERR_NODRIVERSUPPORT = dd_code(697);
// 699 is 0x2BB, so 0x887602BB; the list passes over 698.
constexpr uint32_t DDERR_DEVICEDOESNTOWNSURFACE = dd_code(699);

// DirectSound.
constexpr uint32_t DS_OK = S_OK;
// Written out because ds_code would set the failure bit: ds_code(10) is 0x8878000A, which is
// DSERR_ALLOCATED. The two differ in the top bit alone, so compare all 32 bits.
constexpr uint32_t DS_NO_VIRTUALIZATION = 0x0878000Au; // a success code
constexpr uint32_t DSERR_ACCESSDENIED = E_ACCESSDENIED;
constexpr uint32_t DSERR_GENERIC = E_FAIL;
constexpr uint32_t DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr uint32_t DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr uint32_t DSERR_NOINTERFACE = E_NOINTERFACE;
constexpr uint32_t DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr uint32_t DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr uint32_t DSERR_ALLOCATED = ds_code(10);
constexpr uint32_t DSERR_CONTROLUNAVAIL = ds_code(30);
constexpr uint32_t DSERR_INVALIDCALL = ds_code(50);
// 0x88780046. The call needs a higher cooperative level than the one the program has set.
constexpr uint32_t DSERR_PRIOLEVELNEEDED = ds_code(70);
constexpr uint32_t DSERR_BADFORMAT = ds_code(100);
constexpr uint32_t DSERR_NODRIVER = ds_code(120);
constexpr uint32_t DSERR_ALREADYINITIALIZED = ds_code(130);
// 0x88780096, the sound counterpart of DDERR_SURFACELOST: the buffer must be restored and filled
// again.
constexpr uint32_t DSERR_BUFFERLOST = ds_code(150);
// A code of DirectSound's own, 0x887800A0. DIERR_OTHERAPPHASPRIO shares the ending but is
// E_ACCESSDENIED.
constexpr uint32_t DSERR_OTHERAPPHASPRIO = ds_code(160);
constexpr uint32_t DSERR_UNINITIALIZED = ds_code(170);

// DirectInput.
constexpr uint32_t DI_OK = S_OK;
constexpr uint32_t DI_NOTATTACHED = S_FALSE;
// This and the next four have the top bit clear, so they are successes with a remark; code that
// takes any nonzero result for an error would misread them.
constexpr uint32_t DI_POLLEDDEVICE = 2;
constexpr uint32_t DI_DOWNLOADSKIPPED = 3;
constexpr uint32_t DI_EFFECTRESTARTED = 4;
constexpr uint32_t DI_TRUNCATED = 8;
// 12 is 8 | 4: DI_TRUNCATED and DI_EFFECTRESTARTED together. An equality test for either one alone
// misses this case.
constexpr uint32_t DI_TRUNCATEDANDRESTARTED = 12;
constexpr uint32_t DIERR_GENERIC = E_FAIL;
constexpr uint32_t DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr uint32_t DIERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr uint32_t DIERR_NOINTERFACE = E_NOINTERFACE;
// Same value as DSERR_ACCESSDENIED, 0x80070005: another program holds the device with priority.
constexpr uint32_t DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
constexpr uint32_t DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr uint32_t DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr uint32_t DIERR_DEVICENOTREG = REGDB_E_CLASSNOTREG;
constexpr uint32_t DIERR_NOTFOUND = win32_code(2);                  // ERROR_FILE_NOT_FOUND
// 12 is 0x0C, so 0x8007000C. The device has to be acquired before its input can be read.
constexpr uint32_t DIERR_NOTACQUIRED = win32_code(12);              // ERROR_INVALID_ACCESS
constexpr uint32_t DIERR_NOTINITIALIZED = win32_code(21);           // ERROR_NOT_READY
// 30 is 0x1E, so 0x8007001E. Access that was held has been taken away, for instance on a change of
// focus, and the device must be acquired again.
constexpr uint32_t DIERR_INPUTLOST = win32_code(30);                // ERROR_READ_FAULT
constexpr uint32_t DIERR_BADDRIVERVER = win32_code(119);            // ERROR_BAD_DRIVER_LEVEL
// 170 is 0xAA, so 0x800700AA. DSERR_UNINITIALIZED has the same 170, but its facility makes it
// 0x887800AA.
constexpr uint32_t DIERR_ACQUIRED = win32_code(170);                // ERROR_BUSY
// 1150 is 0x47E, so 0x8007047E. With DIERR_BETADIRECTINPUTVERSION, 0x80070481, it reports a
// mismatch between the version asked for and the one present.
constexpr uint32_t DIERR_OLDDIRECTINPUTVERSION = win32_code(1150);  // ERROR_OLD_WIN_VERSION
constexpr uint32_t DIERR_BETADIRECTINPUTVERSION = win32_code(1153); // ERROR_RMODE_APP
// 1247 is 0x4DF, so 0x800704DF; DirectDraw (5) and DirectSound (130) have codes of their own for
// the same condition.
constexpr uint32_t DIERR_ALREADYINITIALIZED = win32_code(1247);     // ERROR_ALREADY_INITIALIZED
// From here to DIERR_REPORTFULL the values run without a gap, 0x80040200 to 0x8004020A, in
// facility 4. Other interfaces may define the same numbers differently, so read them only as
// results of DirectInput calls.
constexpr uint32_t DIERR_INSUFFICIENTPRIVS = 0x80040200u;
constexpr uint32_t DIERR_DEVICEFULL = 0x80040201u;
constexpr uint32_t DIERR_MOREDATA = 0x80040202u;
constexpr uint32_t DIERR_NOTDOWNLOADED = 0x80040203u;
constexpr uint32_t DIERR_HASEFFECTS = 0x80040204u;
// Stricter than DIERR_NOTACQUIRED: the device may be acquired, but not exclusively, as the call
// requires.
constexpr uint32_t DIERR_NOTEXCLUSIVEACQUIRED = 0x80040205u;
constexpr uint32_t DIERR_INCOMPLETEEFFECT = 0x80040206u;
constexpr uint32_t DIERR_NOTBUFFERED = 0x80040207u;
constexpr uint32_t DIERR_EFFECTPLAYING = 0x80040208u;
// The device is no longer attached, so acquiring it again, the answer to DIERR_INPUTLOST, does not
// help until it is back.
constexpr uint32_t DIERR_UNPLUGGED = 0x80040209u;
constexpr uint32_t DIERR_REPORTFULL = 0x8004020Au;
