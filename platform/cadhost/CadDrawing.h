#pragma once
// One drawing: its tables (layers, linetypes, text styles, blocks), the
// entities of its model space with handles unique in the drawing, and fence
// selection through a spatial index.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/cadhost/CadEntity.h"
#include "platform/cadhost/CadName.h"
#include "platform/cadhost/CadSpatialIndex.h"
#include "platform/rtl/System.h"


struct TCadLayer {
    String Name;
    int Color = 7;   // colour number: 1 red ... 7 white
    String Linetype = "Continuous";
    bool Off = false;
    bool Frozen = false;
    bool Locked = false;
};

struct TCadLinetype {
    String Name;
    String Description;
    std::vector<double> Pattern;   // dash lengths: positive drawn, negative gaps, 0 dots
};

struct TCadTextStyle {
    String Name;
    String FontFile;
    String BigFontFile;
    double Height = 0;   // 0: the height is given per text
    double WidthFactor = 1;
};

struct TCadBlock {
    String Name;
    TCadPoint Base;
    std::vector<std::shared_ptr<TCadEntity>> Entities;
};

class TCadDrawing {
public:
    TCadDrawing();
    ~TCadDrawing();
    TCadDrawing(const TCadDrawing&) = delete;
    TCadDrawing& operator=(const TCadDrawing&) = delete;

    // ---- tables (names compared without regard to case: "Layer1" is "LAYER1") ----
    const std::vector<TCadLayer>& Layers() const { return FLayers; }
    TCadLayer* FindLayer(const String& Name);
    // The layer of that name, made when absent.
    TCadLayer& AddLayer(const String& Name);
    const std::vector<TCadLinetype>& Linetypes() const { return FLinetypes; }
    TCadLinetype* FindLinetype(const String& Name);
    TCadLinetype& AddLinetype(const TCadLinetype& Linetype);
    const std::vector<TCadTextStyle>& TextStyles() const { return FTextStyles; }
    TCadTextStyle* FindTextStyle(const String& Name);
    TCadTextStyle& AddTextStyle(const TCadTextStyle& Style);
    const std::vector<std::unique_ptr<TCadBlock>>& Blocks() const { return FBlocks; }
    const TCadBlock* FindBlock(const String& Name) const;
    TCadBlock* FindBlock(const String& Name);
    // A new block; an existing one of that name is emptied and reused.
    TCadBlock& AddBlock(const String& Name, const TCadPoint& Base);
    // Adds an entity to a block's definition, with a handle of this drawing.
    TCadEntity& AddToBlock(TCadBlock& Block, std::unique_ptr<TCadEntity> Entity);

    // Dimension styles are known by name only.
    const std::vector<String>& DimStyles() const { return FDimStyles; }
    bool HasDimStyle(const String& Name) const;
    void AddDimStyle(const String& Name);

    String ActiveLayer = "0";
    String ActiveTextStyle = "Standard";
    // The drawing's own text of a layer, linetype or style name, which its
    // entities share (an entity added with a name of its own is given it).
    TCadName Name(std::string_view Text) { return FNames.Name(Text); }

    // ---- model space ----------------------------------------------------------
    // Adds an entity and gives it a handle. A handle it brings along (read
    // from a file) is kept when no other entity has it.
    std::shared_ptr<TCadEntity> Add(std::unique_ptr<TCadEntity> Entity);
    // Adds an entity read whole from a file, which stays as it is until the
    // index is built (or is told Changed): the index measures it now, while
    // its pieces are fresh in memory, rather than all at once at the build.
    // It is kept in the drawing's store of read entities (CadEntityStore.h):
    // erased, it stays there as long as the drawing or any of them lasts.
    std::shared_ptr<TCadEntity> AddRead(std::unique_ptr<TCadEntity> Entity);
    // The same for entities read on another thread into a store of their
    // own: the drawing takes over what the store holds (which leaves it
    // empty) and adds Entities, which it holds, in their order. Measures,
    // when given, holds what the index measures of each, measured there.
    void AddRead(TCadEntityStore& Store, const std::vector<TCadEntity*>& Entities,
                 TCadSpatialIndex::TMeasures* Measures = nullptr);
    void Erase(TCadEntity& Entity);
    // To be called after an entity's geometry changed, so that fences see it.
    void Changed(TCadEntity& Entity);
    std::shared_ptr<TCadEntity> HandleToObject(const String& Handle) const;
    // The entities of model space, in the order they were added.
    std::vector<std::shared_ptr<TCadEntity>> ModelSpace() const;
    int Count() const { return FLive; }
    // Room for this many entities with handles, made at once: a reader that
    // foresees how many a file holds spares the handle table its growth.
    void Reserve(size_t Entities);

    // Every entity that the open polyline through Points crosses or touches,
    // in drawing order.
    std::vector<std::shared_ptr<TCadEntity>> SelectFence(const std::vector<TCadPoint>& Points);
    // Every entity inside the closed polygon through Points or crossing or
    // touching its boundary, in drawing order.
    std::vector<std::shared_ptr<TCadEntity>> SelectCrossingPolygon(const std::vector<TCadPoint>& Points);
    // The boxes of the runs of pieces of an entity of this drawing, as the
    // index holds them (TCadSpatialIndex::Chunks); empty when it holds none.
    std::span<const TCadChunkBox> PieceChunks(const TCadEntity& Entity) const;
    // Builds the index fences are answered through now rather than at the
    // first selection (a drawing just read is indexed before it is shown),
    // a large one on up to Threads threads.
    void BuildIndex(int Threads = 1);
    // The whole drawing's extents (model space).
    TCadBox Extents() const;
    // Above every handle given out so far (files write their own objects from here).
    uint64_t HandleSeed() const { return FNextHandle; }
    // Follows what model space holds: it moves with every entity added,
    // erased or changed in its geometry, and an entity added and erased
    // again leaves it where it was (a fence drawn for a selection and taken
    // away changes nothing). Reading the drawing never moves it.
    uint64_t ContentMark() const { return FContentMark; }

private:
    // The entities meeting the open path through Points or, Closed, the polygon.
    std::vector<std::shared_ptr<TCadEntity>> Select(const std::vector<TCadPoint>& Points, bool Closed);
    // Puts the entity in the next slot of model space, with a handle.
    void Enter(const std::shared_ptr<TCadEntity>& E);
    // Where the entity of a handle is: in a slot of model space, or kept in
    // the tables beside (with the entities of blocks); neither when none has it.
    struct TFound {
        TCadEntity* Slotted = nullptr;
        const std::shared_ptr<TCadEntity>* Kept = nullptr;
        explicit operator bool() const { return Slotted || Kept; }
    };
    TFound Find(const TCadHandle& Handle) const;
    // The entity in a slot of model space, held as its owner holds it.
    std::shared_ptr<TCadEntity> Shared(TCadEntity* E) const;
    // Gives E a handle no other entity has (its own when free) and enters
    // it in the handle table; Slot is E's place in model space, or -1.
    void ClaimHandle(const std::shared_ptr<TCadEntity>& E, int Slot);
    // Takes E's handle out of the handle table.
    void ForgetHandle(const TCadEntity& E);

    std::vector<TCadLayer> FLayers;
    std::vector<TCadLinetype> FLinetypes;
    std::vector<TCadTextStyle> FTextStyles;
    std::vector<std::unique_ptr<TCadBlock>> FBlocks;
    std::vector<String> FDimStyles;

    TCadNamePool FNames;
    // Model space, slot by slot, null where erased. The entities read from
    // a file belong to the store (a map's hundreds of thousands of slots
    // hold a pointer each, no count of owners), those added otherwise to
    // FAdded, in the order of their slots (emptied where erased).
    std::shared_ptr<TCadEntityStore> FRead;   // made with the first entity read
    std::vector<TCadEntity*> FSlots;
    std::vector<std::pair<int, std::shared_ptr<TCadEntity>>> FAdded;
    size_t FAddedErased = 0;   // of FAdded
    // The handle table. A file lists its entities in the order of their
    // handles, and new handles go on above every one given: the handle
    // numbers of model space, slot by slot, ascend, and a handle is found
    // there by halving. A slot whose number does not fit the order (or
    // whose handle is no number, or a number beyond 32 bits, which files
    // hardly ever reach) repeats the number before it there and is found
    // in the tables beside, with the entities of blocks.
    std::vector<uint32_t> FSlotHandles;
    std::unordered_map<uint64_t, std::shared_ptr<TCadEntity>> FOtherNumbers;
    std::unordered_map<String, std::shared_ptr<TCadEntity>> FTextHandles;
    int FLive = 0;
    uint64_t FNextHandle = 0x100;
    uint64_t FContentMark = 0;   // see ContentMark
    uint64_t FEdits = 0;         // geometry changes, for ContentMark
    std::unordered_map<int, uint64_t> FEditMarks;   // the edits' share of it, by slot
    std::unique_ptr<TCadSpatialIndex> FIndex;
};
