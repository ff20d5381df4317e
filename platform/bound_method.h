#pragma once

#include <memory>

// A method bound to an object, taking one argument. Two values are equal when they name the same
// method of the same object, so that a listener registered twice is found again. Copies share the
// binding; an empty value calls nothing.
template <class TArg> class TBoundMethod {
public:
    TBoundMethod() = default;
    template <class TObject, class TOwner>
    TBoundMethod(TObject* AObject, void (TOwner::*AMethod)(TArg))
        : FTarget(std::make_shared<const TMethod<TOwner>>(static_cast<TOwner*>(AObject), AMethod)) {}

    void operator()(TArg AArg) const {
        if (FTarget)
            FTarget->Call(AArg);
    }
    explicit operator bool() const { return FTarget != nullptr; }
    friend bool operator==(const TBoundMethod& A, const TBoundMethod& B) {
        if (!A.FTarget || !B.FTarget)
            return !A.FTarget && !B.FTarget;
        return A.FTarget == B.FTarget || A.FTarget->SameAs(*B.FTarget);
    }

private:
    class TTarget {
    public:
        virtual ~TTarget() = default;
        virtual void Call(TArg AArg) const = 0;
        virtual bool SameAs(const TTarget& AOther) const = 0;
    };

    template <class TOwner> class TMethod final : public TTarget {
    public:
        TMethod(TOwner* AObject, void (TOwner::*AMethod)(TArg)) : FObject(AObject), FMethod(AMethod) {}
        void Call(TArg AArg) const override { (FObject->*FMethod)(AArg); }
        bool SameAs(const TTarget& AOther) const override {
            const auto* other = dynamic_cast<const TMethod*>(&AOther);
            return other && other->FObject == FObject && other->FMethod == FMethod;
        }

    private:
        TOwner* FObject;
        void (TOwner::*FMethod)(TArg);
    };

    std::shared_ptr<const TTarget> FTarget;
};
