#pragma once
// Weak references to nodes and components: they read as null once the node is destroyed (or
// queued for destruction), so late answers such as finished downloads can check before touching.
#include <memory>

#include "engine/Component.h"
#include "engine/Node.h"

namespace qirova {

// Lives on a watched node; its token dies with the node.
class NodeLife : public eng::Component {
public:
    std::shared_ptr<int> token = std::make_shared<int>(0);
};

class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(eng::Node* n) : node(n) {
        if (!n) return;
        NodeLife* life = n->GetComponent<NodeLife>();
        if (!life) life = n->AddComponent<NodeLife>();
        token = life->token;
    }
    eng::Node* Get() const { return node && !token.expired() && !node->IsDestroyed() ? node : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    eng::Node* node = nullptr;
    std::weak_ptr<int> token;
};

template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(T* c) : node(c ? &c->GetNode() : nullptr), component(c) {}
    // Null when the node is gone or the component was removed from it.
    T* Get() const {
        eng::Node* n = node.Get();
        if (!n) return nullptr;
        for (const auto& c : n->Components())
            if (c.get() == static_cast<const eng::Component*>(component)) return component;
        return nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    NodeRef node;
    T* component = nullptr;
};

}  // namespace qirova
