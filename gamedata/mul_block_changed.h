#pragma once

#include <memory>

class TMulBlock;

// A method bound to an object, taking the record it is told about. Two values are equal when they
// name the same method of the same object, which is how a handler is found again to unregister
// it. Copies share the binding; an empty value calls nothing.
class TMulBlockChanged {
public:
    TMulBlockChanged() = default;
    template <class TObject, class TOwner>
    TMulBlockChanged(TObject* AObject, void (TOwner::*AMethod)(TMulBlock*))
        : FTarget(std::make_shared<const TMethod<TOwner>>(static_cast<TOwner*>(AObject), AMethod)) {}

    void operator()(TMulBlock* ABlock) const {
        if (FTarget)
            FTarget->Call(ABlock);
    }
    explicit operator bool() const { return FTarget != nullptr; }
    friend bool operator==(const TMulBlockChanged& A, const TMulBlockChanged& B);

private:
    class TTarget {
    public:
        virtual ~TTarget() = default;
        virtual void Call(TMulBlock* ABlock) const = 0;
        virtual bool SameAs(const TTarget& AOther) const = 0;
    };

    template <class TOwner> class TMethod final : public TTarget {
    public:
        TMethod(TOwner* AObject, void (TOwner::*AMethod)(TMulBlock*)) : FObject(AObject), FMethod(AMethod) {}
        void Call(TMulBlock* ABlock) const override { (FObject->*FMethod)(ABlock); }
        bool SameAs(const TTarget& AOther) const override {
            const auto* other = dynamic_cast<const TMethod*>(&AOther);
            return other && other->FObject == FObject && other->FMethod == FMethod;
        }

    private:
        TOwner* FObject;
        void (TOwner::*FMethod)(TMulBlock*);
    };

    std::shared_ptr<const TTarget> FTarget;
};
