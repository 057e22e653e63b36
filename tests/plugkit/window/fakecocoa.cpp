/*
 * Emulates the Objective-C runtime, a slice of AppKit and a few CoreGraphics calls in memory, so
 * window code can be driven and checked without the real system. The constructor fills a function
 * table with the free functions below and builds classes whose methods are lambdas stored per
 * selector; those functions reach the single live instance through current(). Objects, classes,
 * images and providers are held in vectors owned by the instance, so a pointer can be checked for
 * membership and a released object is flagged rather than destroyed. Misuse is reported through
 * error(), after which calls mostly return zero or null. sendEvent, draw, fireTimers and runLayout
 * let a test play AppKit's part and call into methods registered at run time.
 */
#include "plugkit/window/fakecocoa.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plugkit/window/fakeobjcdispatch.h"
#include "plugkit/window/objcmessage.h"

namespace fakecocoa
{

// The one live instance; the table holds plain function pointers with no context argument, so the
// free functions find their state through this.
FakeCocoa* FakeCocoa::current_ = nullptr;

namespace
{

// Every free function and method lambda goes through this, so any call made before a FakeCocoa
// exists or after it is destroyed stops the process instead of touching a null instance.
FakeCocoa& fake()
{
    FakeCocoa* f = FakeCocoa::current();
    if (f == nullptr) std::abort(); // a fake function called with no FakeCocoa alive
    return *f;
}

// Unchecked cast from an id; callers that may get a foreign or stale pointer use
// FakeCocoa::object() instead, which validates membership first.
Object* obj(ObjcId id)
{
    return static_cast<Object*>(id);
}

// Narrows UTF-16 to ASCII one code unit at a time, turning each unit of 128 or above into '?', so
// u"é" becomes "?"; the result is only used as a mode name.
std::string text8(const std::u16string& s)
{
    std::string r;
    for (char16_t c : s)
        r += c < 128 ? char(c) : '?';
    return r;
}

// The size of the type encoded at p (advanced past it), for deciding which results come back
// in memory. Only the codes that occur in this program's encodings are known.
size_t encodedSize(const char*& p)
{
    // The switch consumes the code character itself, so each case only has to step over what
    // follows it, such as the pointee of '^' or the members of '{'.
    switch (*p++)
    {
    case 'c':
    case 'C':
    case 'B':
    case 'b':
        return 1;
    case 's':
    case 'S':
        return 2;
    case 'i':
    case 'I':
    case 'f':
        return 4;
    case 'q':
    case 'Q':
    case 'l':
    case 'L':
    case 'd':
    case '@':
    case '#':
    case ':':
    case '*':
        return 8;
    // A pointer is 8 bytes whatever it points to, but the pointee's encoding is still parsed so p
    // ends up past it.
    case '^':
        encodedSize(p);
        return 8;
    case 'v':
        return 0;
    // The struct name up to '=' is skipped and member sizes are summed without alignment padding:
    // "{_NSRect={_NSPoint=dd}{_NSSize=dd}}" gives 8+8 for the point plus 8+8 for the size, 32 in
    // all.
    case '{':
    {
        while (*p != '=' && *p != '}' && *p != '\0')
            ++p;
        if (*p == '=') ++p;
        size_t size = 0;
        while (*p != '}' && *p != '\0')
            size += encodedSize(p);
        if (*p == '}') ++p;
        return size;
    }
    default:
        // Unknown codes count as zero bytes, which can only make a struct look smaller than it is.
        return 0;
    }
}

// Only struct results can come back in memory, and only when their summed size exceeds 16 bytes:
// NSRect (32) does, NSPoint "{_NSPoint=dd}" (16) does not.
bool resultInMemory(const char* types)
{
    if (types == nullptr || types[0] != '{') return false;
    const char* p = types;
    return encodedSize(p) > 16;
}

// Registers one of the fake's own methods; the argument pack A is deduced from the function
// pointer, so the colon check compares the selector with the lambda's real signature, e.g.
// "initWithFrame:" needs exactly one argument after self and _cmd.
template <class R, class... A>
void define(FakeCocoa& f, Class* c, const char* name, R (*fn)(ObjcId, ObjcSel, A...),
            bool classMethod = false)
{
    // The fake's own selectors take as many arguments as their names have colons.
    if (size_t(std::count(name, name + std::strlen(name), ':')) != sizeof...(A)) std::abort();
    // Methods made here leave types empty, which fits() and fitsBool() accept without comparison.
    Method m;
    m.implementation = reinterpret_cast<ObjcImp>(fn);
    // Whether the result travels in memory is taken from the C++ return type through the plugkit
    // trait, so lookup() can demand objc_msgSend_stret for exactly those methods.
    m.returnsInMemory = plugkit::kReturnedThroughMemory<R>;
    (classMethod ? c->classMethods : c->instanceMethods)[f.selector(name)] = m;
}

// Class methods live in their own map on the same Class, searched by lookup() when the receiver is
// a class object.
template <class R, class... A>
void defineClassMethod(FakeCocoa& f, Class* c, const char* name, R (*fn)(ObjcId, ObjcSel, A...))
{
    define(f, c, name, fn, true);
}

// --- The runtime's functions ---

ObjcClass getClass(const char* name)
{
    // Names a test lists in missingClasses are reported absent even when the class exists, so code
    // paths for a missing class can be exercised.
    FakeCocoa& f = fake();
    for (const std::string& missing : f.missingClasses)
        if (missing == name) return nullptr;
    Class* c = f.findClass(name);
    // A class from allocateClassPair stays invisible here until registerClassPair marks it
    // registered; built-in classes start registered.
    return c != nullptr && c->registered ? c : nullptr;
}

ObjcSel registerName(const char* name)
{
    return fake().selector(name);
}

// Validates that an opaque class handle is one of this instance's Class objects before the
// downcast; an instance or unknown pointer is reported and yields null.
Class* asClass(ObjcClass c)
{
    Object* o = fake().object(c);
    if (o == nullptr || !o->isClassObject)
    {
        fake().error("not a class");
        return nullptr;
    }
    return static_cast<Class*>(o);
}

ObjcClass allocateClassPair(ObjcClass superclass, const char* name, size_t extraBytes)
{
    FakeCocoa& f = fake();
    Class* super = asClass(superclass);
    // Fails quietly for a bad superclass, a null name, or a name already taken by any class,
    // registered or not.
    if (super == nullptr || name == nullptr || f.findClass(name) != nullptr) return nullptr;
    // Extra bytes are reported but the class is still made, without space for them.
    if (extraBytes != 0) f.error("class pair with extra bytes");
    // The new class is marked as made at run time and unregistered until registerClassPair.
    return f.newClass(name, super, true);
}

void registerClassPair(ObjcClass cls)
{
    Class* c = asClass(cls);
    if (c == nullptr) return;
    // A double registration, or registering a built-in class, is reported but the flag is still
    // set, so later calls behave as if registration succeeded.
    if (!c->madeAtRunTime || c->registered)
        fake().error("registerClassPair of " + c->name + " twice or not allocated");
    c->registered = true;
}

ObjcBool addMethod(ObjcClass cls, ObjcSel name, ObjcImp imp, const char* types)
{
    Class* c = asClass(cls);
    // Any null argument yields NO with nothing stored.
    if (c == nullptr || name == nullptr || imp == nullptr || types == nullptr) return plugkit::kNO;
    // Only the class's own map is checked, so overriding a superclass method is allowed while
    // adding the same selector twice to one class is refused.
    if (c->instanceMethods.count(name) != 0) return plugkit::kNO;
    Method m;
    m.implementation = imp;
    m.types = types;
    // Unlike define(), the in-memory flag comes from the type encoding string, since the C++
    // signature of imp is unknown here.
    m.returnsInMemory = resultInMemory(types);
    c->instanceMethods[name] = m;
    return plugkit::kYES;
}

ObjcBool addIvar(ObjcClass cls, const char* name, size_t size, uint8_t alignment, const char* types)
{
    Class* c = asClass(cls);
    // Instance variables can only be declared before registration, and a null name is refused.
    if (c == nullptr || c->registered || name == nullptr) return plugkit::kNO;
    for (const Ivar& v : c->ivars)
        if (v.name == name) return plugkit::kNO;
    // Only the declaration is kept; values are stored per object by name in Object::ivars, and a
    // null type string is kept as empty.
    c->ivars.push_back(Ivar{name, size, alignment, types != nullptr ? types : ""});
    return plugkit::kYES;
}

// Searches the object's class and then each superclass, so a variable declared on a base class is
// found through a subclass instance.
Ivar* findIvar(Object* o, const char* name)
{
    for (Class* c = o->isa; c != nullptr; c = c->superclass)
        for (Ivar& v : c->ivars)
            if (v.name == name) return &v;
    return nullptr;
}

plugkit::ObjcIvar setInstanceVariable(ObjcId object, const char* name, void* value)
{
    FakeCocoa& f = fake();
    Object* o = f.object(object);
    // Class objects carry no instance variables, so they get null without any report.
    if (o == nullptr || o->isClassObject) return nullptr;
    // Setting on a released object is reported but still carried out, since its memory is kept.
    if (o->deallocated)
        f.error(std::string("instance variable ") + name + " set on a released object");
    Ivar* v = findIvar(o, name);
    if (v == nullptr)
    {
        f.error(std::string("no instance variable ") + name);
        return nullptr;
    }
    // The value is stored by name on the object; size and alignment from addIvar are not
    // consulted.
    o->ivars[name] = value;
    return v;
}

plugkit::ObjcIvar getInstanceVariable(ObjcId object, const char* name, void** outValue)
{
    FakeCocoa& f = fake();
    Object* o = f.object(object);
    // The output is cleared first so every failing path below leaves null in it.
    if (outValue != nullptr) *outValue = nullptr;
    if (o == nullptr || o->isClassObject) return nullptr;
    if (o->deallocated)
        f.error(std::string("instance variable ") + name + " read from a released object");
    Ivar* v = findIvar(o, name);
    if (v == nullptr)
    {
        f.error(std::string("no instance variable ") + name);
        return nullptr;
    }
    if (outValue != nullptr) *outValue = o->ivars[name];
    return v;
}

ObjcBool applicationLoad()
{
    // Counts calls so tests can check the application was loaded.
    ++fake().applicationLoads;
    return plugkit::kYES;
}

// --- CoreGraphics ---

plugkit::CGDataProviderRef createProvider(void* info, const void* data, size_t size,
                                          plugkit::CGDataProviderReleaseDataCallback release)
{
    // Only the plain form without info or a release callback is modelled; other forms are reported
    // and the callback is never called.
    FakeCocoa& f = fake();
    if (info != nullptr || release != nullptr)
        f.error("data provider with info or release callback");
    auto p = std::make_unique<DataProvider>();
    // The provider keeps the caller's pointer, not a copy, so the bytes must stay valid as long as
    // any image drawn from it.
    p->data = static_cast<const uint8_t*>(data);
    p->size = size;
    f.providers.push_back(std::move(p));
    // liveProviders_ goes up here and down only when the provider's reference count reaches zero,
    // which lets a test check that every provider was released.
    ++f.liveProviders_;
    return f.providers.back().get();
}

// Released providers stay in the vector with zero references, so a stale handle is recognised and
// reported rather than matched to a later provider at the same address.
DataProvider* findProvider(void* p)
{
    for (auto& known : fake().providers)
        if (known.get() == p && known->references > 0) return known.get();
    fake().error("unknown or released data provider");
    return nullptr;
}

void releaseProviderReference(DataProvider* p)
{
    // A provider counts as live until both the caller's release and every image made from it have
    // dropped their references.
    if (--p->references == 0) --fake().liveProviders_;
}

void releaseProvider(plugkit::CGDataProviderRef provider)
{
    if (DataProvider* p = findProvider(provider)) releaseProviderReference(p);
}

plugkit::CGImageRef createImage(size_t width, size_t height, size_t bitsPerComponent,
                                size_t bitsPerPixel, size_t bytesPerRow,
                                plugkit::CGColorSpaceRef space, uint32_t bitmapInfo,
                                plugkit::CGDataProviderRef provider, const CGFloat* decode,
                                bool shouldInterpolate, int32_t intent)
{
    FakeCocoa& f = fake();
    DataProvider* p = findProvider(provider);
    // A zero-sized image is refused without a report.
    if (p == nullptr || width == 0 || height == 0) return nullptr;
    // Checks the bytes the last row needs, not whole rows: width 2, height 3, bytesPerRow 8,
    // bitsPerPixel 32 needs 2*8 + 2*32/8 = 24 bytes; a shorter provider is reported but the image
    // is still made.
    if (p->size < (height - 1) * bytesPerRow + width * bitsPerPixel / 8)
        f.error("data provider shorter than the image");
    auto image = std::make_unique<Image>();
    ImageDraw& d = image->description;
    d.width = width;
    d.height = height;
    d.bitsPerComponent = bitsPerComponent;
    d.bitsPerPixel = bitsPerPixel;
    d.bytesPerRow = bytesPerRow;
    d.colorSpace = space;
    d.bitmapInfo = bitmapInfo;
    d.decode = decode;
    d.shouldInterpolate = shouldInterpolate;
    d.intent = intent;
    d.data = p->data;
    d.dataSize = p->size;
    image->provider = p;
    // The image holds its own provider reference, so releasing the provider right after creating
    // the image keeps its data counted live.
    ++p->references;
    f.images.push_back(std::move(image));
    ++f.liveImages_;
    return f.images.back().get();
}

// Like findProvider, a released image stays known with zero references so a stale handle is
// reported.
Image* findImage(void* image)
{
    for (auto& known : fake().images)
        if (known.get() == image && known->references > 0) return known.get();
    fake().error("unknown or released image");
    return nullptr;
}

void releaseImage(plugkit::CGImageRef image)
{
    Image* i = findImage(image);
    if (i == nullptr) return;
    // When the last image reference goes, the image stops being live and gives up the provider
    // reference taken in createImage.
    if (--i->references == 0)
    {
        --fake().liveImages_;
        releaseProviderReference(i->provider);
    }
}

void drawImage(plugkit::CGContextRef context, CGRect rect, plugkit::CGImageRef image)
{
    FakeCocoa& f = fake();
    Image* i = findImage(image);
    if (i == nullptr) return;
    // Drawing is only expected inside draw(), which sets the current context; a draw with another
    // context is reported but still recorded.
    if (context != f.contextToken()) f.error("image drawn outside the current context");
    // Each draw records a copy of the image's description plus where it was drawn, so later
    // changes to the image don't alter recorded draws.
    ImageDraw d = i->description;
    d.context = context;
    d.rect = rect;
    // Copies width*4 bytes from each row start, so the record holds tightly packed 4-byte pixels
    // without the padding a larger bytesPerRow leaves at row ends.
    for (size_t row = 0; row < d.height; ++row)
    {
        const uint8_t* from = d.data + row * d.bytesPerRow;
        d.pixels.insert(d.pixels.end(), from, from + d.width * 4);
    }
    f.draws.push_back(std::move(d));
}

plugkit::MacOSVersion macOSVersion()
{
    // Returns whatever version a test has set on the instance.
    return fake().version;
}

} // namespace

// --- FakeCocoa ---

FakeCocoa::FakeCocoa()
{
    // current_ can only point at one instance, so a second one alive at the same time stops the
    // process.
    if (current_ != nullptr) std::abort(); // one at a time
    current_ = this;

    functions_.objc_getClass = &getClass;
    functions_.sel_registerName = &registerName;
    // The message-send entries come from the dispatch header, which routes sends through lookup()
    // to the stored implementations.
    functions_.objc_msgSend = &fakeObjcMsgSend;
    functions_.objc_msgSend_stret = &fakeObjcMsgSendStret;
    functions_.objc_msgSendSuper = &fakeObjcMsgSendSuper;
    functions_.objc_allocateClassPair = &allocateClassPair;
    functions_.objc_registerClassPair = &registerClassPair;
    functions_.class_addMethod = &addMethod;
    functions_.class_addIvar = &addIvar;
    functions_.object_setInstanceVariable = &setInstanceVariable;
    functions_.object_getInstanceVariable = &getInstanceVariable;
    functions_.NSApplicationLoad = &applicationLoad;
    functions_.CGDataProviderCreateWithData = &createProvider;
    functions_.CGDataProviderRelease = &releaseProvider;
    functions_.CGImageCreate = &createImage;
    functions_.CGImageRelease = &releaseImage;
    functions_.CGContextDrawImage = &drawImage;
    functions_.macOSVersion = &macOSVersion;

    // buildAppKit creates the run-loop mode and pixel format strings, so it must run before these
    // two entries are filled.
    buildAppKit();
    functions_.runLoopCommonModes = commonModes;
    functions_.rgba8 = rgba8;
}

FakeCocoa::~FakeCocoa()
{
    // Clearing current_ makes any later call through the table abort in fake() instead of using a
    // destroyed instance.
    current_ = nullptr;
}

ObjcSel FakeCocoa::selector(const char* name)
{
    // Interns the name: each distinct name gets one heap string whose c_str() pointer is the
    // selector, and the unique_ptr keeps that address fixed as the container grows, so selectors
    // compare by pointer.
    std::unique_ptr<std::string>& interned = selectors_[name];
    if (!interned) interned = std::make_unique<std::string>(name);
    return const_cast<char*>(interned->c_str());
}

// Linear reverse lookup over the interned strings; a pointer not made by selector() yields a
// placeholder name used in error messages.
std::string FakeCocoa::selectorName(ObjcSel selector) const
{
    for (const auto& [name, interned] : selectors_)
        if (interned->c_str() == selector) return name;
    return "(unknown selector)";
}

Class* FakeCocoa::findClass(const std::string& name) const
{
    for (const auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Lets a test inspect the classes the code under test created with allocateClassPair.
std::vector<Class*> FakeCocoa::runTimeClasses() const
{
    std::vector<Class*> r;
    for (const auto& c : classes_)
        if (c->madeAtRunTime) r.push_back(c.get());
    return r;
}

// Accepts an id only if it points at an object or class this instance made; anything else,
// including null, is reported and yields null.
Object* FakeCocoa::object(ObjcId id) const
{
    Object* o = obj(id);
    for (const auto& known : objects_)
        if (known.get() == o) return o;
    for (const auto& known : classes_)
        if (known.get() == o) return o;
    // error() is a non-const member, hence the cast away from const here.
    const_cast<FakeCocoa*>(this)->error("unknown object");
    return nullptr;
}

// Walks the isa chain by class name, so an instance of a run-time subclass of NSView counts as an
// NSView.
bool FakeCocoa::isKindOf(Object* o, const char* className) const
{
    for (Class* c = o->isa; c != nullptr; c = c->superclass)
        if (c->name == className) return true;
    return false;
}

// Released objects are still returned; callers that care check deallocated themselves.
std::vector<Object*> FakeCocoa::objectsOfClass(const char* className) const
{
    std::vector<Object*> r;
    for (const auto& o : objects_)
        if (isKindOf(o.get(), className)) r.push_back(o.get());
    return r;
}

// The object stays owned by objects_ for the life of the instance; release only flags it.
Object* FakeCocoa::newObject(Class* isa)
{
    auto o = std::make_unique<Object>();
    o->isa = isa;
    objects_.push_back(std::move(o));
    return objects_.back().get();
}

Class* FakeCocoa::newClass(const std::string& name, Class* superclass, bool madeAtRunTime)
{
    auto c = std::make_unique<Class>();
    c->isClassObject = true;
    c->name = name;
    c->superclass = superclass;
    c->madeAtRunTime = madeAtRunTime;
    // Built-in classes are usable at once, while run-time ones must wait for registerClassPair.
    c->registered = !madeAtRunTime;
    classes_.push_back(std::move(c));
    return classes_.back().get();
}

Object* FakeCocoa::makeString(const std::u16string& text)
{
    Object* s = newObject(findClass("NSString"));
    s->text = text;
    return s;
}

void FakeCocoa::release(Object* o)
{
    // The object's memory is still held, so a second release is detected and reported instead of
    // going through freed memory.
    if (o->deallocated)
    {
        error("release of a released object");
        return;
    }
    // Only the drop to zero deallocates; retain is the counterpart that raises retainCount.
    if (--o->retainCount > 0) return;
    // The object is only flagged, not freed, so later messages to it are caught in lookup() as
    // sent to a released object.
    o->deallocated = true;
    // A view lets go of what it holds.
    std::vector<Object*> held = o->trackingAreas;
    // The lists are copied and cleared before releasing, so releases that reach back into this
    // object find nothing left to release twice.
    held.insert(held.end(), o->subviews.begin(), o->subviews.end());
    o->trackingAreas.clear();
    o->subviews.clear();
    for (Object* h : held)
        release(h);
}

// Sums frame origins up the superview chain: a view at (10,5) inside the host view at (40,25) lies
// at (50,30) in window coordinates.
NSPoint FakeCocoa::originInWindow(Object* view) const
{
    NSPoint p;
    for (Object* v = view; v != nullptr; v = v->superview)
    {
        p.x += v->frame.origin.x;
        p.y += v->frame.origin.y;
    }
    return p;
}

ObjcImp FakeCocoa::lookup(ObjcId receiver, ObjcSel selector, Class* start, bool stret)
{
    // The fallback returns zero through the same convention the caller used, so a failed send
    // still leaves a well-defined result.
    const ObjcImp nothing = stret ? &fakeObjcReturnZeroStret : &fakeObjcReturnZero;
    const std::string name = selectorName(selector);
    // Nil is checked before object() so that messaging nil is not reported as an unknown object.
    if (receiver == nullptr) return nothing; // a message to nil does nothing and returns zero
    Object* o = object(receiver);
    if (o == nullptr)
    {
        error(name + " sent to an unknown object");
        return nothing;
    }
    if (o->deallocated)
    {
        error(name + " sent to a released object");
        return nothing;
    }
    // A super send passes the class to start at; otherwise a class object searches from itself and
    // an instance from its isa.
    Class* c = start != nullptr ? start : (o->isClassObject ? static_cast<Class*>(o) : o->isa);
    for (; c != nullptr; c = c->superclass)
    {
        // Class objects only see class methods and instances only instance methods, each inherited
        // along the superclass chain.
        const auto& methods = o->isClassObject ? c->classMethods : c->instanceMethods;
        auto found = methods.find(selector);
        if (found == methods.end()) continue;
        // A method whose result travels in memory must be sent with objc_msgSend_stret and any
        // other with objc_msgSend; a mismatch would corrupt the result, so it is reported and the
        // zero stub runs.
        if (found->second.returnsInMemory != stret)
        {
            error(name + (stret ? " sent with objc_msgSend_stret but returns in registers"
                                : " returns in memory but was not sent with objc_msgSend_stret"));
            return nothing;
        }
        return found->second.implementation;
    }
    const std::string receiverName =
        o->isClassObject ? static_cast<Class*>(o)->name : (o->isa ? o->isa->name : "?");
    error("unrecognised selector " + name + " sent to " + receiverName);
    return nothing;
}

// The entry point for AppKit-side calls from tests: it searches instance methods only, starting at
// the receiver's isa, so run-time subclass overrides win over NSView's built-in handlers.
const Method* FakeCocoa::methodFor(Object* receiver, const char* name)
{
    // Null or foreign receivers are reported inside object() and skipped here.
    if (object(receiver) == nullptr) return nullptr;
    if (receiver->deallocated)
    {
        error(std::string(name) + " delivered to a released object");
        return nullptr;
    }
    ObjcSel sel = selector(name);
    for (Class* c = receiver->isa; c != nullptr; c = c->superclass)
    {
        auto found = c->instanceMethods.find(sel);
        if (found != c->instanceMethods.end()) return &found->second;
    }
    error(std::string("no method ") + name);
    return nullptr;
}

namespace
{

// Run-time registered methods must carry the encoding of the call AppKit makes; the fake's own
// methods carry none.
bool fits(FakeCocoa& f, const Method* m, const char* name, const std::string& expected)
{
    // An empty encoding marks one of the fake's own methods, whose C++ signature already matches
    // the call.
    if (m->types.empty() || m->types == expected) return true;
    f.error(std::string(name) + " registered as " + m->types + ", called as " + expected);
    return false;
}

// The return code may be any of 'c', 'B' or 'b', but the rest must match exactly: with arguments
// "@:" only "c@:", "B@:" or "b@:" fit.
bool fitsBool(FakeCocoa& f, const Method* m, const char* name, const std::string& arguments)
{
    const std::string& t = m->types;
    if (t.empty() || (t.size() == arguments.size() + 1 && std::strchr("cBb", t[0]) != nullptr &&
                      t.compare(1, std::string::npos, arguments) == 0))
        return true;
    f.error(std::string(name) + " registered as " + t + ", called as a BOOL method");
    return false;
}

} // namespace

// Sends an event-style message taking one object, as AppKit calls keyDown: or mouseDown:, after
// checking the registered encoding is "v@:@".
void FakeCocoa::sendEvent(Object* view, const char* name, Object* event)
{
    const Method* m = methodFor(view, name);
    // A missing method or mismatched encoding is reported and the call is skipped, since calling
    // through the wrong signature is undefined.
    if (m == nullptr || !fits(*this, m, name, "v@:@")) return;
    reinterpret_cast<void (*)(ObjcId, ObjcSel, ObjcId)>(m->implementation)(view, selector(name),
                                                                           event);
}

void FakeCocoa::sendNoArgument(Object* view, const char* name)
{
    const Method* m = methodFor(view, name);
    if (m == nullptr || !fits(*this, m, name, "v@:")) return;
    reinterpret_cast<void (*)(ObjcId, ObjcSel)>(m->implementation)(view, selector(name));
}

ObjcBool FakeCocoa::sendBool(Object* view, const char* name)
{
    const Method* m = methodFor(view, name);
    // -1 is neither YES nor NO, so a test can tell a failed call from either answer.
    if (m == nullptr || !fitsBool(*this, m, name, "@:")) return -1;
    return reinterpret_cast<ObjcBool (*)(ObjcId, ObjcSel)>(m->implementation)(view, selector(name));
}

ObjcBool FakeCocoa::sendBoolWithObject(Object* view, const char* name, Object* argument)
{
    const Method* m = methodFor(view, name);
    if (m == nullptr || !fitsBool(*this, m, name, "@:@")) return -1;
    return reinterpret_cast<ObjcBool (*)(ObjcId, ObjcSel, ObjcId)>(m->implementation)(
        view, selector(name), argument);
}

// Calls drawRect: with the view's receiver, as AppKit's display pass would.
void FakeCocoa::draw(Object* view, NSRect rect)
{
    const Method* m = methodFor(view, "drawRect:");
    // Encoding of a void method taking an NSRect, whose members are two structs of two doubles
    // each.
    if (m == nullptr || !fits(*this, m, "drawRect:", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}"))
        return;
    // The graphics context is current only while drawRect: runs, which is what the currentContext
    // class method and drawImage's context check rely on.
    currentContext = graphicsContext;
    reinterpret_cast<void (*)(ObjcId, ObjcSel, NSRect)>(m->implementation)(
        view, selector("drawRect:"), rect);
    currentContext = nullptr;
}

// Fires every scheduled, valid timer once per call, whatever its interval, the current time or its
// repeats flag; timers made during firing are not in the snapshot and wait for the next call.
void FakeCocoa::fireTimers()
{
    for (Object* timer : objectsOfClass("NSTimer"))
    {
        if (!timer->scheduled || !timer->valid) continue;
        const std::string name = selectorName(timer->selector);
        // The stored selector is turned back into its name so methodFor can find and check the
        // target's implementation.
        const Method* m = methodFor(timer->target, name.c_str());
        if (m == nullptr || !fits(*this, m, name.c_str(), "v@:@")) continue;
        reinterpret_cast<void (*)(ObjcId, ObjcSel, ObjcId)>(m->implementation)(
            timer->target, timer->selector, timer);
    }
}

// One layout pass over all views still flagged, whether or not they are in a window.
void FakeCocoa::runLayout()
{
    for (Object* view : objectsOfClass("NSView"))
    {
        if (view->deallocated || !view->needsLayout) continue;
        // The flag is cleared before layout is sent, so a layout that flags the view again leaves
        // it for the next pass instead of being lost.
        view->needsLayout = false;
        sendNoArgument(view, "layout");
    }
}

// Builds an NSEvent from plain test data; the characters become a new NSString so
// charactersIgnoringModifiers has an object to return.
Object* FakeCocoa::makeEvent(const EventData& data)
{
    Object* e = newObject(findClass("NSEvent"));
    e->locationInWindow = data.locationInWindow;
    e->modifierFlags = data.modifierFlags;
    e->clickCount = data.clickCount;
    e->buttonNumber = data.buttonNumber;
    e->deltaX = data.deltaX;
    e->deltaY = data.deltaY;
    e->keyCode = data.keyCode;
    e->characters = makeString(data.characters);
    return e;
}

namespace
{

// A view's window is stored on every view of its subtree, so moving a subtree means rewriting each
// one.
void setWindowOfTree(Object* view, Object* window)
{
    view->window = window;
    for (Object* sub : view->subviews)
        setWindowOfTree(sub, window);
}

void buildNSObject(FakeCocoa& f, Class* c)
{
    defineClassMethod(
        f, c, "alloc",
        +[](ObjcId self, ObjcSel) -> ObjcId
        {
            // A class method receives its class as self.
            Class* cls = static_cast<Class*>(obj(self));
            // Allocating an unregistered class is reported but an instance is still made.
            if (!cls->registered) fake().error("alloc of an unregistered class");
            return fake().newObject(cls);
        });
    define(
        f, c, "retain",
        +[](ObjcId self, ObjcSel) -> ObjcId
        {
            fake().retain(obj(self));
            return self;
        });
    define(
        f, c, "release", +[](ObjcId self, ObjcSel) { fake().release(obj(self)); });
}

void buildNSView(FakeCocoa& f, Class* c)
{
    define(
        f, c, "initWithFrame:",
        +[](ObjcId self, ObjcSel, NSRect frame) -> ObjcId
        {
            Object* v = obj(self);
            v->frame = frame;
            // Bounds start at the origin with the frame's size, e.g. frame {{40,25},{500,400}}
            // gives bounds {{0,0},{500,400}}.
            v->bounds = NSRect{{0, 0}, frame.size};
            v->needsLayout = true;
            v->initialised = true;
            return self;
        });
    define(
        f, c, "frame", +[](ObjcId self, ObjcSel) -> NSRect { return obj(self)->frame; });
    define(
        f, c, "bounds", +[](ObjcId self, ObjcSel) -> NSRect { return obj(self)->bounds; });
    // AppKit lays the view out later, in its layout pass.
    define(
        f, c, "setFrameSize:",
        +[](ObjcId self, ObjcSel, NSSize size)
        {
            // Frame and bounds sizes change together here; the origins are left as they are.
            Object* v = obj(self);
            v->frame.size = size;
            v->bounds.size = size;
            v->needsLayout = true;
        });
    define(
        f, c, "addSubview:",
        +[](ObjcId self, ObjcSel, ObjcId child)
        {
            FakeCocoa& f = fake();
            Object* parent = obj(self);
            Object* view = f.object(child);
            // Only an NSView without a superview may be added, so a view cannot sit in two places
            // in the tree.
            if (view == nullptr || !f.isKindOf(view, "NSView") || view->superview != nullptr)
            {
                f.error("addSubview: of something that is not a free view");
                return;
            }
            view->superview = parent;
            parent->subviews.push_back(view);
            // The parent holds a reference to each subview, given up in removeFromSuperview or
            // when the parent is deallocated.
            f.retain(view);
            // viewDidMoveToWindow is sent only when the window actually changes, and through
            // methodFor, so a run-time override receives it.
            if (view->window != parent->window)
            {
                setWindowOfTree(view, parent->window);
                f.sendNoArgument(view, "viewDidMoveToWindow");
            }
        });
    define(
        f, c, "removeFromSuperview",
        +[](ObjcId self, ObjcSel)
        {
            FakeCocoa& f = fake();
            Object* view = obj(self);
            Object* parent = view->superview;
            if (parent == nullptr) return;
            // The view is taken out of its parent before notifying, so the notified view no longer
            // appears among the parent's subviews.
            parent->subviews.erase(
                std::find(parent->subviews.begin(), parent->subviews.end(), view));
            view->superview = nullptr;
            if (view->window != nullptr)
            {
                setWindowOfTree(view, nullptr);
                f.sendNoArgument(view, "viewDidMoveToWindow");
            }
            // The parent's reference is released last, so the view is still alive while
            // viewDidMoveToWindow runs.
            f.release(view);
        });
    define(
        f, c, "window", +[](ObjcId self, ObjcSel) -> ObjcId { return obj(self)->window; });
    define(
        f, c, "setNeedsDisplayInRect:",
        +[](ObjcId self, ObjcSel, NSRect rect) { obj(self)->invalidations.push_back(rect); });
    define(
        f, c, "convertPoint:fromView:",
        +[](ObjcId self, ObjcSel, NSPoint p, ObjcId from)
        {
            // Only window coordinates are modelled: a nil from-view means the point is in window
            // coordinates, and any other view is reported.
            if (from != nullptr)
                fake().error("convertPoint:fromView: from a view (only the window is modelled)");
            const NSPoint origin = fake().originInWindow(obj(self));
            // Point (60,40) in the window, for a view whose window origin is (50,30), becomes
            // (10,10).
            return NSPoint{p.x - origin.x, p.y - origin.y};
        });
    define(
        f, c, "setWantsLayer:",
        +[](ObjcId self, ObjcSel, ObjcBool wants)
        {
            Object* v = obj(self);
            v->wantsLayer = wants != 0;
            // The layer is made once, on the first request, and kept when the flag is turned off
            // again.
            if (v->wantsLayer && v->layer == nullptr)
                v->layer = fake().newObject(fake().findClass("CALayer"));
        });
    define(
        f, c, "layer",
        +[](ObjcId self, ObjcSel) -> ObjcId
        {
            Object* v = obj(self);
            // While wantsLayer is off the layer is hidden, even if one was made earlier.
            return v->wantsLayer ? v->layer : nullptr;
        });
    define(
        f, c, "addTrackingArea:",
        +[](ObjcId self, ObjcSel, ObjcId area)
        {
            Object* a = fake().object(area);
            // An area must have been through initWithRect:options:owner:userInfo:, which sets
            // initialised.
            if (a == nullptr || !a->initialised)
            {
                fake().error("addTrackingArea: of an area not initialised");
                return;
            }
            obj(self)->trackingAreas.push_back(a);
            // The view holds a reference to each area it tracks, released on removal or when the
            // view is deallocated.
            fake().retain(a);
        });
    define(
        f, c, "removeTrackingArea:",
        +[](ObjcId self, ObjcSel, ObjcId area)
        {
            std::vector<Object*>& areas = obj(self)->trackingAreas;
            auto found = std::find(areas.begin(), areas.end(), obj(area));
            if (found == areas.end())
            {
                fake().error("removeTrackingArea: of an area the view does not have");
                return;
            }
            areas.erase(found);
            fake().release(obj(area));
        });
    // NSView's own handlers: what the host's side receives when a subclass passes an event on.
    define(
        f, c, "keyDown:", +[](ObjcId, ObjcSel, ObjcId) { ++fake().hostKeyDowns; });
    define(
        f, c, "keyUp:", +[](ObjcId, ObjcSel, ObjcId) { ++fake().hostKeyUps; });
    define(
        f, c, "scrollWheel:", +[](ObjcId, ObjcSel, ObjcId) { ++fake().hostScrollWheels; });
    define(
        f, c, "layout", +[](ObjcId, ObjcSel) { ++fake().superLayouts; });
    define(
        f, c, "viewWillDraw", +[](ObjcId, ObjcSel) { ++fake().superViewWillDraws; });
    define(
        f, c, "updateTrackingAreas", +[](ObjcId, ObjcSel) { ++fake().superUpdateTrackingAreas; });
    define(
        f, c, "viewDidMoveToWindow", +[](ObjcId, ObjcSel) { ++fake().superViewDidMoveToWindow; });
}

void buildEvents(FakeCocoa& f, Class* event, Class* string)
{
    // A class method read from the instance, so a test sets which buttons are held down.
    defineClassMethod(
        f, event, "pressedMouseButtons",
        +[](ObjcId, ObjcSel) -> NSUInteger { return fake().pressedMouseButtons; });
    define(
        f, event, "locationInWindow",
        +[](ObjcId self, ObjcSel) -> NSPoint { return obj(self)->locationInWindow; });
    define(
        f, event, "modifierFlags",
        +[](ObjcId self, ObjcSel) -> NSUInteger { return obj(self)->modifierFlags; });
    define(
        f, event, "clickCount",
        +[](ObjcId self, ObjcSel) -> NSInteger { return obj(self)->clickCount; });
    define(
        f, event, "buttonNumber",
        +[](ObjcId self, ObjcSel) -> NSInteger { return obj(self)->buttonNumber; });
    define(
        f, event, "deltaX", +[](ObjcId self, ObjcSel) -> CGFloat { return obj(self)->deltaX; });
    define(
        f, event, "deltaY", +[](ObjcId self, ObjcSel) -> CGFloat { return obj(self)->deltaY; });
    define(
        f, event, "keyCode",
        +[](ObjcId self, ObjcSel) -> unsigned short { return obj(self)->keyCode; });
    define(
        f, event, "charactersIgnoringModifiers",
        +[](ObjcId self, ObjcSel) -> ObjcId { return obj(self)->characters; });

    define(
        f, string, "length",
        +[](ObjcId self, ObjcSel) -> NSUInteger { return obj(self)->text.size(); });
    define(
        f, string, "characterAtIndex:",
        +[](ObjcId self, ObjcSel, NSUInteger i) -> uint16_t
        {
            const std::u16string& text = obj(self)->text;
            // An index past the end is reported and yields 0.
            if (i >= text.size())
            {
                fake().error("characterAtIndex: beyond the string");
                return 0;
            }
            return uint16_t(text[i]);
        });
}

void buildTimers(FakeCocoa& f, Class* timer, Class* runLoop, Class* date)
{
    defineClassMethod(
        f, timer, "timerWithTimeInterval:target:selector:userInfo:repeats:",
        +[](ObjcId, ObjcSel, double interval, ObjcId target, ObjcSel selector, ObjcId userInfo,
            ObjcBool repeats) -> ObjcId
        {
            FakeCocoa& f = fake();
            // The timer is created unscheduled; it only fires once addTimer:forMode: has scheduled
            // it.
            Object* t = f.newObject(f.findClass("NSTimer"));
            t->interval = interval;
            // The target is validated through object(); the userInfo pointer is stored as given.
            t->target = f.object(target);
            t->selector = selector;
            t->userInfo = obj(userInfo);
            t->repeats = repeats != 0;
            t->valid = true;
            if (t->target != nullptr)
                f.retain(t->target); // a timer keeps its target until invalidated
            return t;
        });
    define(
        f, timer, "invalidate",
        +[](ObjcId self, ObjcSel)
        {
            Object* t = obj(self);
            // Only the first invalidate releases the target, so repeated calls keep the retain and
            // release balanced.
            if (!t->valid) return;
            t->valid = false;
            t->scheduled = false;
            if (t->target != nullptr) fake().release(t->target);
        });
    defineClassMethod(
        f, runLoop, "currentRunLoop", +[](ObjcId, ObjcSel) -> ObjcId { return fake().runLoop; });
    define(
        f, runLoop, "addTimer:forMode:",
        +[](ObjcId, ObjcSel, ObjcId timer, ObjcId mode)
        {
            // Both handles are validated; the run loop receiver itself is not consulted.
            Object* t = fake().object(timer);
            Object* m = fake().object(mode);
            if (t == nullptr || m == nullptr) return;
            t->scheduled = true;
            // Records the mode's name as ASCII so a test can check the timer was added in the
            // common modes.
            t->scheduledMode = text8(m->text);
        });
    defineClassMethod(
        f, date, "timeIntervalSinceReferenceDate",
        +[](ObjcId, ObjcSel) -> double { return fake().nowSeconds; });
}

void buildCursors(FakeCocoa& f, Class* cursor)
{
    // Each name becomes both a shared cursor object and a class method that returns it.
    static const char* const kNames[] = {"arrowCursor",        "pointingHandCursor",
                                         "openHandCursor",     "crosshairCursor",
                                         "resizeUpDownCursor", "resizeLeftRightCursor"};
    for (const char* name : kNames)
    {
        Object* shape = f.newObject(cursor);
        shape->cursorName = name;
        // One function serves every shape: it finds the shape by the selector it was sent.
        defineClassMethod(
            f, cursor, name,
            +[](ObjcId, ObjcSel sel) -> ObjcId
            {
                // The selector's name picks the cursor object whose cursorName matches, so six
                // registrations share one lambda.
                const std::string wanted = fake().selectorName(sel);
                for (Object* o : fake().objectsOfClass("NSCursor"))
                    if (o->cursorName == wanted) return o;
                return nullptr;
            });
    }
    defineClassMethod(
        f, cursor, "hide", +[](ObjcId, ObjcSel) { fake().cursorLog.push_back("hide"); });
    defineClassMethod(
        f, cursor, "unhide", +[](ObjcId, ObjcSel) { fake().cursorLog.push_back("unhide"); });
    defineClassMethod(
        f, cursor, "pop", +[](ObjcId, ObjcSel) { fake().cursorLog.push_back("pop"); });
    define(
        f, cursor, "push",
        +[](ObjcId self, ObjcSel) { fake().cursorLog.push_back("push " + obj(self)->cursorName); });
}

} // namespace

void FakeCocoa::buildAppKit()
{
    // NSObject is made first since every other class hangs off it and inherits alloc, retain and
    // release from it.
    Class* root = newClass("NSObject", nullptr, false);
    buildNSObject(*this, root);
    Class* view = newClass("NSView", root, false);
    buildNSView(*this, view);
    Class* window = newClass("NSWindow", root, false);
    define(
        *this, window, "makeFirstResponder:",
        +[](ObjcId self, ObjcSel, ObjcId responder)
        {
            // The responder is stored unvalidated and the call always answers YES.
            obj(self)->firstResponder = obj(responder);
            return plugkit::kYES;
        });
    define(
        *this, window, "setAcceptsMouseMovedEvents:",
        +[](ObjcId self, ObjcSel, ObjcBool b) { obj(self)->acceptsMouseMovedEvents = b != 0; });
    Class* layerClass = newClass("CALayer", root, false);
    define(
        *this, layerClass, "setContentsFormat:",
        +[](ObjcId self, ObjcSel, ObjcId format) { obj(self)->contentsFormat = obj(format); });
    Class* timer = newClass("NSTimer", root, false);
    Class* loop = newClass("NSRunLoop", root, false);
    Class* date = newClass("NSDate", root, false);
    buildTimers(*this, timer, loop, date);
    Class* event = newClass("NSEvent", root, false);
    // NSString must exist before the makeString calls at the end of this method, which look it up
    // by name.
    Class* string = newClass("NSString", root, false);
    buildEvents(*this, event, string);
    Class* cursor = newClass("NSCursor", root, false);
    buildCursors(*this, cursor);
    Class* area = newClass("NSTrackingArea", root, false);
    define(
        *this, area, "initWithRect:options:owner:userInfo:",
        +[](ObjcId self, ObjcSel, NSRect rect, NSUInteger options, ObjcId owner,
            ObjcId userInfo) -> ObjcId
        {
            Object* a = obj(self);
            a->trackingRect = rect;
            a->trackingOptions = options;
            // Owner and userInfo are stored as given, without validation or retaining.
            a->owner = obj(owner);
            a->userInfo = obj(userInfo);
            a->initialised = true;
            return self;
        });
    Class* context = newClass("NSGraphicsContext", root, false);
    defineClassMethod(
        *this, context, "currentContext",
        +[](ObjcId, ObjcSel) -> ObjcId { return fake().currentContext; });
    define(
        *this, context, "CGContext",
        +[](ObjcId, ObjcSel) -> plugkit::CGContextRef { return fake().contextToken(); });
    Class* space = newClass("NSColorSpace", root, false);
    defineClassMethod(
        *this, space, "sRGBColorSpace",
        +[](ObjcId, ObjcSel) -> ObjcId { return fake().colorSpace; });
    define(
        *this, space, "CGColorSpace",
        +[](ObjcId, ObjcSel) -> plugkit::CGColorSpaceRef { return fake().sRGBToken(); });

    // Shared singletons that the class methods above return; they are made after their classes
    // exist.
    graphicsContext = newObject(context);
    colorSpace = newObject(space);
    runLoop = newObject(loop);
    // Strings handed out through the function table as the run-loop mode and the layer contents
    // format.
    commonModes = makeString(u"kCFRunLoopCommonModes");
    rgba8 = makeString(u"RGBA8");

    // The host's own window and view, as the code under test finds them: a 500x400 view whose
    // origin sits at (40,25) in the window.
    hostWindow_ = newObject(window);
    hostView_ = newObject(view);
    hostView_->frame = NSRect{{40, 25}, {500, 400}};
    hostView_->bounds = NSRect{{0, 0}, {500, 400}};
    hostView_->window = hostWindow_;
    // The host view is marked initialised without calling initWithFrame:, so it does not start out
    // needing layout.
    hostView_->initialised = true;
}

} // namespace fakecocoa
