/*
 * Answers Java-style lookups from in-memory tables, so code written against the bridge interface
 * runs on the desktop. Definitions fill the maps first; a read or call then finds the class, then
 * the member, and either copies the stored value or runs the stored callback. The constructor
 * builds a small chain of objects, from the running activity to the package manager to the package
 * information, held together by shared pointers. A name that was never defined ends in a
 * std::runtime_error, not in an empty value. No lock guards the maps.
 */
#include "engine/platform/JavaBridge.h"

#include <stdexcept>

namespace engine {

DesktopJavaObject& DesktopJavaObject::DefineMethod(std::string name, Method method)
{
    // Defining a name again replaces the earlier callback. Returning the object lets definitions
    // be chained.
    methods_[std::move(name)] = std::move(method);
    return *this;
}

DesktopJavaObject& DesktopJavaObject::DefineField(std::string name, JavaValue value)
{
    fields_[std::move(name)] = std::move(value);
    return *this;
}

JavaValue DesktopJavaObject::Call(std::string_view method, std::span<const JavaValue> arguments)
{
    const auto found = methods_.find(method);
    if (found == methods_.end()) {
        throw std::runtime_error("Java bridge: no method " + std::string(method));
    }
    return found->second(arguments);
}

JavaValue DesktopJavaObject::Get(std::string_view field)
{
    const auto found = fields_.find(field);
    if (found == fields_.end()) {
        throw std::runtime_error("Java bridge: no field " + std::string(field));
    }
    // Returns a copy of the variant; for an object value the copy shares the same underlying
    // object.
    return found->second;
}

DesktopJavaBridge::DesktopJavaBridge(DesktopJavaSettings settings)
{
    auto info = std::make_shared<DesktopJavaObject>();
    info->DefineField("versionName", settings.version.name);
    // The int field keeps the low 32 bits, as the platform's does.
    info->DefineField("versionCode", static_cast<int>(settings.version.code));
    // The type matters: as std::int64_t it fills the variant's long alternative, so JavaAs<int> on
    // the result throws. It is captured by value because the callback outlives the constructor's
    // parameter.
    const std::int64_t code = settings.version.code;
    info->DefineMethod("getLongVersionCode", [code](std::span<const JavaValue>) -> JavaValue { return code; });

    auto packages = std::make_shared<DesktopJavaObject>();
    const std::string packageName = settings.packageName;
    packages->DefineMethod("getPackageInfo", [info, packageName](std::span<const JavaValue> arguments) -> JavaValue {
        // The empty check must come first, since it guards arguments[0]. An argument that is not a
        // string throws from JavaAs with its own message.
        if (arguments.empty() || JavaAs<std::string>(arguments[0], "the package name") != packageName) {
            throw std::runtime_error("Java bridge: no package of that name");
        }
        // Each call hands out the same object. The handle is converted to the interface pointer
        // because that is the alternative the variant holds.
        return std::shared_ptr<IJavaObject>(info);
    });

    auto activity = std::make_shared<DesktopJavaObject>();
    activity->DefineMethod("getPackageManager",
                           [packages](std::span<const JavaValue>) -> JavaValue { return std::shared_ptr<IJavaObject>(packages); });
    activity->DefineMethod("getPackageName", [packageName](std::span<const JavaValue>) -> JavaValue { return packageName; });

    // This table entry keeps the whole chain alive after the constructor: the activity's callback
    // owns the package manager, whose callback owns the package information.
    DefineStaticField(PlayerClass, "currentActivity", std::shared_ptr<IJavaObject>(activity));
    DefineStaticField(BuildVersionClass, "SDK_INT", settings.sdkInt);
}

DesktopJavaBridge& DesktopJavaBridge::DefineStaticField(std::string className, std::string field, JavaValue value)
{
    // Creates the class entry on first use, so fields and methods of one class can be defined in
    // any order.
    classes_[std::move(className)].fields[std::move(field)] = std::move(value);
    return *this;
}

DesktopJavaBridge& DesktopJavaBridge::DefineStaticMethod(std::string className, std::string method,
                                                         DesktopJavaObject::Method body)
{
    classes_[std::move(className)].methods[std::move(method)] = std::move(body);
    return *this;
}

DesktopJavaBridge::Class& DesktopJavaBridge::Find(std::string_view className)
{
    // Uses find rather than operator[], so asking for an unknown class throws and does not add it.
    // The maps' std::less<> lets a string_view be looked up without building a string.
    const auto found = classes_.find(className);
    if (found == classes_.end()) {
        throw std::runtime_error("Java bridge: no class " + std::string(className));
    }
    return found->second;
}

JavaValue DesktopJavaBridge::GetStatic(std::string_view className, std::string_view field)
{
    Class& type = Find(className);
    const auto found = type.fields.find(field);
    if (found == type.fields.end()) {
        throw std::runtime_error("Java bridge: no field " + std::string(className) + "." + std::string(field));
    }
    return found->second;
}

JavaValue DesktopJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                        std::span<const JavaValue> arguments)
{
    Class& type = Find(className);
    const auto found = type.methods.find(method);
    if (found == type.methods.end()) {
        throw std::runtime_error("Java bridge: no method " + std::string(className) + "." + std::string(method));
    }
    return found->second(arguments);
}

} // namespace engine
