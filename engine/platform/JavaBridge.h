#pragma once

// The platform's Java side as the game reaches it on Android: classes by their full names, their static fields
// and methods, and the objects they hand out, each member by its name. The desktop form answers the members
// the game asks for from the desktop (the app's own version, the desktop helper's calls).

#include "engine/platform/Device.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class IJavaObject;

/// A value crossing the bridge: nothing, a boolean, an int, a long, a string or an object.
using JavaValue = std::variant<std::monostate, bool, int, std::int64_t, std::string, std::shared_ptr<IJavaObject>>;

/// An object of the Java side; its handle is released when the last reference goes.
class IJavaObject {
public:
    virtual ~IJavaObject() = default;
    /// Calls an instance method; throws std::runtime_error for a method the object does not have.
    virtual JavaValue Call(std::string_view method, std::span<const JavaValue> arguments = {}) = 0;
    /// Reads an instance field; throws std::runtime_error for a field the object does not have.
    virtual JavaValue Get(std::string_view field) = 0;
};

/// The classes of the Java side.
class IJavaBridge {
public:
    virtual ~IJavaBridge() = default;
    /// Reads a static field; throws std::runtime_error for a class or field that does not exist.
    virtual JavaValue GetStatic(std::string_view className, std::string_view field) = 0;
    /// Calls a static method; throws std::runtime_error for a class or method that does not exist.
    virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                                 std::span<const JavaValue> arguments = {}) = 0;
};

/// The value as T; throws std::runtime_error naming `what` when it holds something else.
template <class T>
T JavaAs(const JavaValue& value, std::string_view what)
{
    if (const T* typed = std::get_if<T>(&value)) {
        return *typed;
    }
    throw std::runtime_error("Java bridge: " + std::string(what) + " has another type");
}

/// An object of the desktop form: members are callbacks and values defined by whoever makes it.
class DesktopJavaObject final : public IJavaObject {
public:
    using Method = std::function<JavaValue(std::span<const JavaValue>)>;
    DesktopJavaObject& DefineMethod(std::string name, Method method);
    DesktopJavaObject& DefineField(std::string name, JavaValue value);

    JavaValue Call(std::string_view method, std::span<const JavaValue> arguments = {}) override;
    JavaValue Get(std::string_view field) override;

private:
    std::map<std::string, Method, std::less<>> methods_;
    std::map<std::string, JavaValue, std::less<>> fields_;
};

/// What the desktop form answers about the install.
struct DesktopJavaSettings {
    std::string packageName = "com.zumbra.velk";
    AppVersion version = Device::GetAppVersion();
    int sdkInt = 33; ///< Build$VERSION.SDK_INT
};

/// The desktop form of the bridge: a table of classes. It starts with the platform's own classes: the engine's
/// player class with its running activity ("currentActivity": "getPackageManager", "getPackageName"), the
/// package manager's "getPackageInfo" (the package information with "versionName", "versionCode" and
/// "getLongVersionCode") and "android.os.Build$VERSION" with "SDK_INT". Further classes (a game's own plugin) are
/// defined by their users.
class DesktopJavaBridge final : public IJavaBridge {
public:
    /// The engine's player class on Android, holding the running activity.
    static constexpr const char* PlayerClass = "velk.engine.PlayerActivity";
    static constexpr const char* BuildVersionClass = "android.os.Build$VERSION";

    explicit DesktopJavaBridge(DesktopJavaSettings settings = {});

    DesktopJavaBridge& DefineStaticField(std::string className, std::string field, JavaValue value);
    DesktopJavaBridge& DefineStaticMethod(std::string className, std::string method, DesktopJavaObject::Method body);

    JavaValue GetStatic(std::string_view className, std::string_view field) override;
    JavaValue CallStatic(std::string_view className, std::string_view method,
                         std::span<const JavaValue> arguments = {}) override;

private:
    struct Class {
        std::map<std::string, JavaValue, std::less<>> fields;
        std::map<std::string, DesktopJavaObject::Method, std::less<>> methods;
    };
    Class& Find(std::string_view className);

    std::map<std::string, Class, std::less<>> classes_;
};

} // namespace engine
