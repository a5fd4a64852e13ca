#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "match/BoardPresentation.h"
#include "match/BoardTap.h"
#include "match/MatchContext.h"
#include "match/MoveCommit.h"
#include "match/MoveLegality.h"
#include "rules/BoardModel.h"
#include "rules/MoveRecord.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Light;
class Text;
struct AudioClip;
struct Sprite;
}  // namespace engine

class ChessPiece;
class Pawn;

// The match controller: owns the board model and runs set-up, turns and moves.
class GamePlayManager : public engine::Behaviour {
 public:
  static GamePlayManager*& instance() { return MatchContext::Current().gamePlayManager; }
  static constexpr float tileSize = 1.0f;
  static constexpr float tileOffSet = 0.5f;
  static constexpr double kClockMillis = 600000.0;  // ten minutes a side
  // The side to move is in check.
  static bool& m_InCheck() { return MatchContext::Current().m_InCheck; }

  GamePlayManager();

  // The board every rule reads: m_Piece, m_ActivePieces, the kings,
  // m_SelectedPiece and allowedMoves.
  BoardModel board;
  MoveLegality legality{board};
  // Every move enters the board through `commit`; `presentation` shows it.
  BoardPresentation presentation{*this};
  MoveCommit commit{*this};
  std::vector<engine::GameObject*> m_InactiveWhite;
  std::vector<engine::GameObject*> m_InactiveBlack;

  // Scene data.
  std::vector<engine::Prefab> chessmanTemplates;  // 14, by template index
  engine::GameObject* tavern = nullptr;
  engine::GameObject* park = nullptr;
  engine::GameObject* marbleBoard_tavern = nullptr;
  engine::GameObject* woodenBoard_tavern = nullptr;
  engine::GameObject* m_CameraTavern = nullptr;
  engine::GameObject* m_CameraPark = nullptr;
  engine::GameObject* m_ChessBoardToggle = nullptr;
  engine::Light* spotlight = nullptr;
  engine::Light* directionalLight = nullptr;
  engine::AudioSource* mainMusic = nullptr;
  std::shared_ptr<engine::AudioClip> tavernMusic;
  std::shared_ptr<engine::AudioClip> parkMusic;
  // Index 0 is the local player, 1 the opponent.
  std::array<engine::Text*, 2> m_PlayerNamesText{};
  std::array<engine::Image*, 2> m_PlayerAvatars{};
  std::array<engine::Text*, 2> m_TimerValue{};
  std::array<engine::GameObject*, 2> m_PlayerTurnIndicator{};
  // Light faces behind the clocks, shown where the clocks are black (the park).
  std::array<engine::GameObject*, 2> m_ClockFaces{};
  std::vector<std::shared_ptr<engine::Sprite>> m_PiecesSprite;  // by avatar index
  engine::Text* Txt_ActiveTimer = nullptr;
  engine::GameObject* m_WhiteChessManPiecesPanel = nullptr;

  // The square under the touch in the last frame; -1, -1 off the board.
  int selectionX = -1;
  int selectionY = -1;
  // Keeps the touch square while a promotion choice is pending.
  bool m_DontRayCast = false;
  static constexpr float kTouchRayLength = 100;

  // What the last move did; the online message carries these.
  std::vector<MoveRecord> AllMoves;
  bool RPC_check = false;
  bool RPC_checkMate = false;
  bool RPC_draw = false;
  engine::Quaternion PawnRotationAngle{1, 0, 0, 0};
  bool MovedPawn = false;
  bool hasMoved = false;
  bool hasKilled = false;
  bool hasPromoted = false;

  engine::GameObject* m_CheckAlert = nullptr;
  engine::GameObject* m_CheckMateAlert = nullptr;
  engine::AudioSource* gameSounds = nullptr;
  std::shared_ptr<engine::AudioClip> pieceMove, pieceKill, checkSound, checkMateSound,
      promotionSound, winnerSound;

  // A pending promotion.
  int m_HoldX = 0;
  int m_HoldY = 0;
  engine::GameObject* m_BlackChessManPiecesPanel = nullptr;
  ChessPiece* whitePieceToRemove = nullptr;

  // The end of the match.
  engine::GameObject* m_GameWinnerPanel = nullptr;
  engine::GameObject* m_GameoverPanel = nullptr;
  engine::GameObject* m_DrawPanel = nullptr;
  engine::Text* WinnerCoins = nullptr;
  engine::Text* m_WinnerName = nullptr;
  engine::Image* m_WinnerAvatar = nullptr;
  engine::Image* m_WinnerAvatarWinnerPanel = nullptr;
  engine::Text* DialogText = nullptr;
  // Online: the connection is gone and the match ends without a result.
  engine::GameObject* GameExitPopup = nullptr;
  // Online, over the running match while a connection is away: ours being
  // taken back, or the opponent's seat counting down.
  engine::GameObject* m_ConnectionNote = nullptr;
  engine::Text* m_ConnectionNoteText = nullptr;
  static constexpr int kWinnerCoins = 10;

  // Off for tools that play both sides themselves.
  bool computerPlaysBlack = true;
  // A recorded match watched again: the clocks stand, a tap on the board
  // plays nothing, and its end shows on the board but records nothing and
  // opens no end panel.
  bool m_Replaying = false;

  // Offline clocks, in milliseconds.
  double playerRemainingTime = kClockMillis;
  double AiRemainingTime = kClockMillis;
  double PlayerStartTime = kClockMillis;
  double AiStartTime = kClockMillis;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Maps the touch point to a square through the main camera.
  void UpdateSelection();
  // A tap on square (x, y), by finger or keyboard: selects a piece, or moves
  // the selected one there; nothing once the match is over or while a
  // promotion waits (a late mate would turn a loss into a win; a second move
  // call would drop the waiting pawn).
  void TapSquare(int x, int y);
  // Selects the piece of the side to move on (x, y) and shows its legal squares.
  void SelectChessman(int x, int y);
  // The board grid and the touched square as debug lines.
  void DrawChessBoard();

  // Applies the stored environment: scenery, board, camera, lights, fog, music.
  void checkPlayerSettings();
  void M_InitGame();
  void SpawnAllChessman();
  // Puts a new piece from template `index` on (x, y), replacing whatever stood there.
  void SpawnChessMan(int index, int x, int y);
  static engine::Vector3 GetTileCenter(int x, int y);
  // Writes the running clock's text.
  void TurnTimer(std::string_view value);

  // Moves m_SelectedPiece to (x, y) when allowedMoves marks it; prevX/prevY
  // matter only to the computer's promotion.
  void MoveChessman(int x, int y, int prevX, int prevY);
  // The turn that takes (1, 0, 1) onto the direction from `from` to `to`.
  engine::Quaternion CalculateAngle(const engine::Vector3& from, const engine::Vector3& to);
  void PlaySounds(bool moved, bool killed, bool promoted, bool checked, bool checkMated);
  // Lays the captured pieces out beside the board in columns of ten.
  void RepositionInactivePieces();
  void M_ResetTime();
  // Completes a pending promotion with a new piece from template `index`.
  void M_PawnEndPosition(int index);

  // Online: replays the opponent's move as received, once it has passed every
  // check of OpponentMoveCheck. Returns why a move was refused (the board is
  // then untouched); none when it was played, or ignored because the match is
  // over already.
  std::optional<std::string> MoveOpponentPiece(const engine::Quaternion& PawnRotationAng,
                                               std::int16_t turnIndex,
                                               const std::vector<MoveRecord>& Moves,
                                               std::int16_t PromotionIndex, bool draw,
                                               bool checkMate, bool check, bool movedPawn);

  // Turns, clocks and the end of the match.
  // Every way a match ends comes here, once: it records the outcome and the
  // result for the profile and the history, and shows what follows (the end
  // panels, the menu, the lost-connection popup). An ending of a match that is
  // over already changes nothing. Works with no match scene too.
  static void EndMatch(const MatchOutcome& outcome);
  void M_ChangeTurn();
  void UpdateTimer();
  void M_OnGameOver();
  void ActiveTurnUI();
  void M_winnerClaimCoins();
  void M_GoToHome();
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  // ---- The computer opponent (offline, black), defined in match/computer/. ----
  struct Square {
    int x = 0;
    int y = 0;
    bool operator==(const Square&) const = default;
  };
  struct PieceSquare {
    ChessPiece* piece = nullptr;
    Square square;
  };
  struct PieceValue {
    ChessPiece* piece = nullptr;
    int value = 0;
  };
  using KillCountEntry = std::pair<std::string, int>;  // piece type name, capturable pieces
  static constexpr double kThinkingDelay = 0.5;        // before the thinking text shows
  static constexpr double kThinkingTime = 2;           // after it, before any decision
  static constexpr double kSafeSquareWaitPerPiece = 0.1;
  static constexpr double kPromotionTrialWait = 0.5;

  engine::GameObject* ThinkingText = nullptr;
  // The threat analysis, refilled every computer turn.
  std::vector<PieceSquare> BlackPiecePositions;
  std::vector<PieceSquare> WhitePieceAvailbleMoves;
  std::vector<PieceValue> BlackPiecesWhichAreUnderAttack;  // most valuable first
  engine::RoutineHandle CalculateRandom;                   // the random-or-saving routine

  // King 20, Queen 9, Rook 5, Knight 3, Bishop 3, Pawn 1.
  static int ComputerPieceValue(CharacterType type);
  // Starts the computer's turn: 0.5 s, the thinking text, 2 s, then the analysis.
  void ComputerThinkingTime();
  // Ends the computer's turn unplayed, whichever opponent thinks: no move of it
  // lands afterwards.
  void CancelComputerTurn();
  // Lists the black pieces white could capture and saves the most valuable one.
  void CheckWhetherCpuPiecesAreBeingKilled();
  // The attacked piece captures the first white piece it reaches, or flees.
  void CheckWhitePieceAvailabilityOnSavingPiece(ChessPiece* BlackPieceToSave);
  // No white piece could move onto or guards (x, y).
  bool IsFreeKill(int x, int y);
  // The black pieces with a legal square, handed to the capture choice.
  void CheckMovablePieces();
  // Starts AddDelayForCalculation; cp empty for a saving request.
  void AllowComputerToPlayRandomOrSavingMove(std::vector<ChessPiece*> cp, bool isSaving,
                                             ChessPiece* pieceToSave);
  // Takes a capture the piece values favour, else hands over to the random move
  // without the pieces that found a cheaper victim defended (removed from cp).
  void SelectRandomPiece(std::vector<ChessPiece*>& cp);
  // Whether a piece other than the king may legally go to (xcord, ycord); leaves it
  // selected with its legal squares in allowedMoves.
  bool CheckValidMoves(ChessPiece* selectedPiece, int xcord, int ycord);
  // The computer's promotion: tries each candidate on the square, keeps the one
  // that could capture most. Called with the pawn selected and off the grid.
  void AutoPromoteBlackPieces();
  // Counts what the trial piece could capture, appends it to killcount, and
  // takes the trial piece off the board again.
  void CalculateCurrentPieceMoves(ChessPiece& chessPiece,
                                  std::vector<Square>& promotionPieceTotalMoves, int Count,
                                  std::vector<KillCountEntry>& killcount);

 private:
  friend class LevelPlayer;  // the searching levels play through the same helpers
  engine::Routine ThinkingTime();
  engine::Routine AddDelayForCalculation(std::vector<ChessPiece*> cp, bool isSaving,
                                         ChessPiece* pieceToSave);
  engine::Routine AddDelay(std::vector<int> indexes);
  // The match is still on and black is to move.
  bool ComputerMayAct() const;
  void HideThinkingText();
  // The computer's legal squares of a piece, with it selected as a touch would.
  MoveGrid ComputerLegalSquares(ChessPiece& piece);
  // Pieces found without a safe square this turn; the board does not change
  // within a turn, so drawing them again would only cost another pass.
  std::vector<ChessPiece*> noSafeSquareThisTurn_;
  engine::RoutineHandle thinking_;  // the wait before the analysis

 public:
  // ---- End of the computer opponent. ----

  // "MM:SS" of a remaining time, each part two digits.
  static std::string ClockText(double millis);
  // The two lines of game-over dialogue of each avatar.
  static const std::array<std::array<const char*, 2>, 6> kDialogue;

  // Forwarded to the legality filters, under the names the match uses.
  MoveGrid& PossibleKingMove(MoveGrid& allowedmove) {
    return legality.PossibleKingMove(allowedmove);
  }
  MaybeGrid M_AllowedMovesInPotentialAttack(ChessPiece& currentPiece,
                                            const MoveGrid& allowedMoves) {
    return legality.M_AllowedMovesInPotentialAttack(currentPiece, allowedMoves);
  }
  bool M_Draw() const { return legality.M_Draw(); }

 private:
  void SetLights(float spot, float directional, float bounce);
  // Sets the winner and shows the mate alert when the side to move has no move.
  void EndOfMoveSearch();
  void CheckTest();
  // A piece of the side that moved attacks the other side's king.
  bool SideToMoveInCheck() const;
  // Who makes the move the side to move makes here: the player or the computer.
  MoveSource MoverSource() const;
  // Commits a move with what the turn change and the check test found.
  void Commit(CommittedMove& move, int promotion);
  // Followers of every committed move.
  void PlayOwnSounds(const CommittedMove& move);
  void SendMove(const CommittedMove& move);
  void PromotionPath(ChessPiece& pawn, int x, int y);
  engine::Routine GameOverSequence();
  engine::Routine DrawSequence();
  bool gameOverRunning_ = false;
  // A touch acts on the board when it is released without having dragged.
  BoardTap tap_;
};
