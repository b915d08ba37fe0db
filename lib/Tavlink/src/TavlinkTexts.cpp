#include "Tavlink/TavlinkTexts.h"

namespace
{

using Row = const char* [TAVLINK_LANGUAGE_COUNT];

constexpr Row TEXTS[TAVLINK_TEXT_ROWS] = {
    {"EN", "FR", "DE", "IT", "SP", "JP", "KR", "CN"},
    {"New achievement unlocked!", "Nouveau succès débloqué !", "Neue Trophäe aktiviert!",
     "Nuovo obiettivo sbloccato!", "¡Nuevo logro desbloqueado!", "新しい実績をアンロックしました！",
     "새로운 도전 과제 해제!", "新成就已解锁！"},
    {"No internet connection available. Please make sure your device is connected to the "
     "internet.",
     "Aucune connexion Internet disponible. Veuillez vous assurer que votre appareil est connecté "
     "à Internet",
     "Keine Internetverbindung verfügbar. Versichere dich bitte, dass dein Gerät mit dem Internet "
     "verbunden ist.",
     "Connessione internet non disponibile. Assicurati che il tuo dispositivo sia connesso a "
     "internet.",
     "No hay ninguna conexión a internet disponible. Por favor, asegúrate de que tu dispositivo "
     "esté conectado a internet.",
     "インターネット接続を利用できません\nデバイスがインターネットに接続されているかご確認ください",
     "인터넷에 연결되어 있지 않습니다. 장치가 인터넷에 연결되어 있는지 확인하세요.",
     "无网络连接。请确认您的设备已经连入网络。"},
    {"OK", "OK", "OK", "OK", "Acep.", "OK", "OK", "OK"},
    {"Halvorin LIVE!", "Halvorin LIVE!", "Halvorin LIVE!", "Halvorin LIVE!", "Halvorin LIVE!",
     "Halvorin LIVE!", "Halvorin LIVE!", "Halvorin LIVE!"},
    {"Inbox", "Messagerie", "Inbox", "Messaggi", "Mensajes", "メール", "받은 편지함", "邮件"},
    {"Friends", "Amis", "Freunde", "Amici", "Amigos", "フレンド", "친구", "好友"},
    {"Home", "Accueil", "Home", "Home", "Inicio", "ホーム", "홈", "首页"},
    {"Games", "Jeux", "Spiele", "Giochi", "Juegos", "ゲーム", "게임", "游戏"},
    {"Please select at least one recipient", "Sélectionnez au moins un destinataire.",
     "Wähle bitte mindestens einen Empfänger.", "Seleziona almeno un destinatario",
     "Por favor, elige al menos un destinatario.", "送信相手を指定してください",
     "받는 사람을 선택하세요.", "请至少选择一个收件人"},
    {"Your device does not have a Camera", "Votre appareil n'est pas équipé d'un appareil photo.",
     "Dein Gerät hat keine Kamera.", "Il tuo dispositivo non dispone di una fotocamera",
     "Tu dispositivo no tiene cámara.", "お持ちのデバイスにはカメラが搭載されていません",
     "귀하의 장치에는 카메라가 없습니다.", "你的装置缺少摄像头"},
    {"You cannot send an empty message", "Vous ne pouvez pas envoyer de message vide.",
     "Du kannst die Nachricht nicht leer abschicken.", "Non puoi inviare il messaggio vuoto",
     "No puedes enviar un mensaje vacío.", "未記入のメッセージは送信できません",
     "내용 없는 메시지는 전송할 수 없습니다.", "信息内容为空，不能发送"},
    {"Done", "OK", "Fertig", "Fatto", "Hecho", "OK", "완료", "完成"},
    {"Cancel", "Annuler", "Abbrechen", "Annulla", "Cancelar", "キャンセル", "취소", "退出"},
    {"Interact", "Interagir", "Interagieren", "Azioni", "Interacción", "ﾘｸｴｽﾄ", "친목", "交流互动"},
    {"Email", "E-mail", "E-Mail-Adresse", "E-mail", "Correo electrónico", "メールアドレス", "메일",
     "邮箱"},
    {"Send", "Envoyer", "Senden", "Invia", "Enviar", "送信", "보내기", "发送"},
    {"Recommend game via", "Recommander un jeu via", "Wähle eine Option",
     "Consiglia il gioco agli amici tramite", "Recomendar juego por", "ゲームを薦める", "게임 추천",
     "推荐游戏"},
    {"Send Message", "Envoyer message", "Nachricht abschicken", "Invia messaggio", "Enviar mensaje",
     "メール送信", "메시지 보내기", "发送信息"},
    {"Choose mail", "Sélectionner un message", "E-Mail wählen", "Scegli messaggio", "Elegir correo",
     "メールを選択", "메일 선택", "选择邮箱"},
    {"New message", "Nouveau message", "Neue Nachricht", "Nuovo messaggio", "Mensaje nuevo",
     "新規メッセージ", "신규 메시지", "新信息"},
    {"Compare Games", "Comparer des jeux", "Spiele vergleichen", "Confronta giochi",
     "Comparar juegos", "ゲームを比較", "게임 비교", "对比游戏"},
    {"Invite to play", "Inviter à jouer", "Zum Spielen einladen", "Invita a giocare",
     "Invitar a jugar", "ゲームに招待する", "게임 초대", "邀请玩耍"},
    {"Delete Friend", "Supprimer ami(e)", "Freund löschen", "Cancella amico", "Borrar amigo",
     "フレンドを削除", "친구 삭제", "删除该好友"},
    {"Add as friend", "Ajouter comme ami(e)", "Als Freund hinzufügen", "Aggiungi amico",
     "Añadir como amigo", "フレンドに追加", "친구로 추가", "添加朋友"},
    {"Edit", "Modifier", "Bearbeiten", "Modifica", "Editar", "編集", "편집", "编辑"},
    {"Rate", "Evaluer", "Bewerten", "Dai un voto", "Valorar", "格付け", "평가", "评价"},
    {"Thumbs up", "J'aime", "Gefällt mir", "Consigliato", "Positivo", "ナイス", "추천!", "顶"},
    {"Thumbs down", "Je n'aime pas", "Gefällt mir nicht", "Sconsigliato", "Negativo", "イマイチ",
     "별로...", "踩"},
};

}  // namespace

const char* TavlinkText(int row, int language)
{
    if (row < 0 || row >= TAVLINK_TEXT_ROWS)
    {
        return "";
    }
    return TEXTS[row][language >= 0 && language < TAVLINK_LANGUAGE_COUNT ? language : 0];
}
