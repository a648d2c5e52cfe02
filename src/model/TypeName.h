#pragma once
// The run-time class name of an object, for messages that name an unexpected failure.
#include <string>
#include <typeinfo>

namespace kv {

// The readable (demangled) name of a type, qualified with its namespaces and enclosing classes.
std::string TypeNameOf(const std::type_info& type);

// The dynamic class of *object (for a polymorphic class, the most derived one); empty text for no object.
template <typename T>
std::string TypeNameOf(const T* object)
{
    return object == nullptr ? std::string() : TypeNameOf(typeid(*object));
}

} // namespace kv
