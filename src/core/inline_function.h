// A callable kept inside the object for captures up to a few pointers, so that the tweens and
// timed events of a warm game allocate nothing; larger callables fall back to the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Tessel::Core {

// Left undefined, so that only signatures of the form Result(Arguments...) can be instantiated.
template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

// Lets the constructor recognise a std::function, which may itself be empty although it is an
// object.
template <class T>
struct IsStandardFunction : std::false_type {};
template <class Signature>
struct IsStandardFunction<std::function<Signature>> : std::true_type {};

template <class Result, class... Arguments, std::size_t Capacity>
class InlineFunction<Result(Arguments...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    // The first condition keeps this template from taking a non-const InlineFunction lvalue and
    // wrapping it inside another; such a copy meets the deleted constructor instead.
    template <class Callable>
    requires(!std::is_same_v<std::decay_t<Callable>, InlineFunction> &&
             std::is_invocable_r_v<Result, std::decay_t<Callable>&, Arguments...>)
        InlineFunction(Callable&& callable) {
        using Stored = std::decay_t<Callable>;
        // Without this test a null function pointer or an empty std::function would be stored, and
        // operator bool would report something to call.
        if constexpr (std::is_pointer_v<Stored> || IsStandardFunction<Stored>::value) {
            if (!callable) {
                return; // nothing to call: the function stays empty
            }
        }
        // Moving an InlineFunction is noexcept, so a callable whose move may throw goes to the
        // heap even if it is small. With the default capacity, a 40-byte capture stays inline and
        // a 64-byte one does not.
        if constexpr (sizeof(Stored) <= Capacity && alignof(Stored) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Stored>) {
            new (storage_) Stored(std::forward<Callable>(callable));
            operations_ = &InlineOperations<Stored>;
        } else {
            *reinterpret_cast<Stored**>(storage_) = new Stored(std::forward<Callable>(callable));
            operations_ = &HeapOperations<Stored>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            // The old callable must go first, since MoveFrom overwrites the storage without
            // destroying anything. Assigning from an empty function therefore leaves this one
            // empty.
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return operations_ != nullptr; }

    // The function must not be empty: there is no check before the table is used.
    Result operator()(Arguments... arguments) {
        return operations_->invoke(storage_, std::forward<Arguments>(arguments)...);
    }

    void Reset() {
        if (operations_) {
            operations_->destroy(storage_);
            operations_ = nullptr;
        }
    }

private:
    // One constant table per stored type replaces virtual functions; the pointer to it is all that
    // remembers the type.
    struct Operations {
        Result (*invoke)(void* storage, Arguments&&... arguments);
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class Stored>
    static constexpr Operations InlineOperations{
        [](void* storage, Arguments&&... arguments) -> Result {
            return (*static_cast<Stored*>(storage))(std::forward<Arguments>(arguments)...);
        },
        [](void* from, void* to) noexcept {
            new (to) Stored(std::move(*static_cast<Stored*>(from)));
            // The move also ends the source object's life, so the source must then be forgotten,
            // not destroyed again.
            static_cast<Stored*>(from)->~Stored();
        },
        [](void* storage) noexcept { static_cast<Stored*>(storage)->~Stored(); },
    };

    // The storage holds just an owning pointer here, so a move copies the pointer and the callable
    // itself stays where it is.
    template <class Stored>
    static constexpr Operations HeapOperations{
        [](void* storage, Arguments&&... arguments) -> Result {
            return (**static_cast<Stored**>(storage))(std::forward<Arguments>(arguments)...);
        },
        [](void* from, void* to) noexcept {
            *static_cast<Stored**>(to) = *static_cast<Stored**>(from);
        },
        [](void* storage) noexcept { delete *static_cast<Stored**>(storage); },
    };

    // Expects this function to be empty. Clearing the source's table pointer hands over ownership,
    // so its destructor leaves the moved callable alone.
    void MoveFrom(InlineFunction& other) noexcept {
        if (other.operations_) {
            other.operations_->move(other.storage_, storage_);
            operations_ = other.operations_;
            other.operations_ = nullptr;
        }
    }

    // Holds a live callable or pointer only while operations_ is set. The alignment matches the
    // limit tested in the constructor.
    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Operations* operations_ = nullptr;
};

} // namespace Tessel::Core
