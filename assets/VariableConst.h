/*
 * Groups menu path prefixes and integer sort positions as compile-time constants, so there is no
 * state to set up and no instance to create.
 */
#pragma once
// Authoring constants of the asset kinds: where each kind sits in the asset-creation menu of the
// authoring tools, and its sort order there. Nothing reads them while the game runs.
class VariableConst {
public:
    // Each path ends in a slash, so a further name can be appended directly: "Variable Asset/" and
    // "Int" give "Variable Asset/Int".
    static constexpr const char* Menu = "Variable Asset/";
    static constexpr const char* AbTestMenu = "Variable Asset/AbTest/";
    static constexpr const char* GameMenu = "Variable Asset/Game/";

    // The positions fall into bands with gaps between them: 1 to 5, 100 to 106, 500 to 509 and 560
    // to 566.
    static constexpr int BOOL_ASSET = 1;
    static constexpr int Int = 2;
    static constexpr int Float = 3;
    static constexpr int Float_Collection = 4;
    static constexpr int String = 5;
    static constexpr int Event = 100;
    static constexpr int Vector2 = 101;
    static constexpr int Vector3 = 102;
    static constexpr int Color = 103;
    static constexpr int Color_Collection = 104;
    static constexpr int Color2_Collection = 105;
    static constexpr int AudioClip = 106;
    static constexpr int MusicImpact = 500;
    static constexpr int AbTest_Normal = 501;
    static constexpr int AbTest_Collection = 502;
    static constexpr int Background_Asset = 503;
    static constexpr int List_Notes = 504;
    static constexpr int List_Song_Cards = 505;
    static constexpr int Song_Card = 506;
    static constexpr int Theme = 507;
    static constexpr int Theme_Collection = 508;
    // Equal to Theme_Collection: the values are sort positions, not identifiers, so two kinds can
    // share one.
    static constexpr int EmbedCollection = 508;
    static constexpr int GameState = 509;
    static constexpr int Popup_State = 560;
    static constexpr int Config = 561;
    static constexpr int Player_Data = 562;
    static constexpr int Quality = 563;
    static constexpr int Quality_Collection = 564;
    static constexpr int File_Asset = 565;
    static constexpr int File_Collection = 566;
};
