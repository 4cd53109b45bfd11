// Rotinas: the loader of a terminal's peripheral settings.
#include "peripherals/Rotinas.h"

#include "platform/data/query.h"

#include <QStringList>

namespace {

// One line each, as the statement is kept; the item condition is appended.
const QStringList statementLines = {
    "SELECT /*ROTINASBALANCA*/",
    "       NVL(PBI.ARMAZENA_BUFFER ,P.ARMAZENA_BUFFER ) ARMAZENA_BUFFER ,",
    "       NVL(PBI.BITS_DADOS,P.BITS_DADOS) BITS_DADOS ,",
    "       NVL(PBI.BITS_PARADA,P.BITS_PARADA ) BITS_PARADA ,",
    "       NVL(PBI.BITS_SEGUNDOS,P.BITS_SEGUNDOS) BITS_SEGUNDOS ,",
    "       NVL(PBI.CARACTER_ESTAB,P.CARACTER_ESTAB)  CARACTER_ESTAB,",
    "       NVL(PBI.CARACTER_ZERADA,P.CARACTER_ZERADA)CARACTER_ZERADA ,",
    "       NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO,P.CASAS_DECIMAIS_ARREDONDA_PESO) CASAS_DECIMAIS_ARREDONDA_PESO ,",
    "       NVL(PBI.CONTROLE_FLUXO,P.CONTROLE_FLUXO) CONTROLE_FLUXO ,",
    "       NVL(PBI.FIM_STRING,P.FIM_STRING) FIM_STRING ,",
    "       NVL(PBI.INICIO_STRING,P.INICIO_STRING)INICIO_STRING ,",
    "       NVL(PBI.INTERVALO_PESO,P.INTERVALO_PESO)INTERVALO_PESO ,",
    "       NVL(PBI.MASCARA_STRING_PESO,P.MASCARA_STRING_PESO)MASCARA_STRING_PESO ,",
    "       NVL(PBI.NUMERO_DECIMAIS,P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,",
    "       NVL(PBI.PARIDADE,P.PARIDADE) PARIDADE ,",
    "       NVL(PBI.PORTA,P.PORTA)  PORTA,",
    "       NVL(PBI.POSICOES_ESTAB,P.POSICOES_ESTAB )POSICOES_ESTAB ,",
    "       NVL(PBI.POSICOES_PESO,P.POSICOES_PESO)POSICOES_PESO ,",
    "       NVL(PBI.QUANTIDADE_VERIFICACAO_PESO,P.QUANTIDADE_VERIFICACAO_PESO) QUANTIDADE_VERIFICACAO_PESO,",
    "       NVL(PBI.SLEEP,P.SLEEP) SLEEP ,",
    "       NVL(PBI.TAMANHO_STRING,P.TAMANHO_STRING)  TAMANHO_STRING,",
    "       NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA,P.UTILIZA_ESTABILIZACAO_BALANCA)UTILIZA_ESTABILIZACAO_BALANCA,",
    "       NVL(PBI.VARIACAO_VERIFICACAO_PESO,P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO ,",
    "       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,",
    "       NVL(B.ROTINA, 'G') ROTINA  ,",
    "       P.UTILIZA_ESTABILIZACAO_BALANCAO,",
    "       p.PORTA_LEITOR ,",
    "       p.TIPO_LEITOR ,",
    "       P.STRING_INICIO_LEITOR,",
    "       P.STRING_FIM_LEITOR,",
    "       P.BITS_SEGUNDOS_LEITOR,",
    "       P.BITS_DADOS_LEITOR,",
    "       P.BITS_PARADA_LEITOR,",
    "       P.USA_SPOOL_IMPRESSAO_ETIQUETA,",
    "       P.TERMINAL_SEM_PORTA_SERIAL,",
    "       P.PARIDADE_LEITOR,",
    "       P.CONTROLE_FLUXO_LEITOR,",
    "       P.TAMANHO_STRING_LEITOR_PH,",
    "       P.NUMERO_DECIMAIS_MEDICAO_PH,",
    "       P.POSICAO_INICIO_MEDICAO_PH,",
    "       P.TAMANHO_MEDICAO_PH,",
    "       P.STRING_FIM_LEITOR_PH,",
    "       P.STRING_INICIO_LEITOR_PH,",
    "       P.CONTROLE_FLUXO_LEITOR_PH,",
    "       P.BITS_PARADA_LEITOR_PH,",
    "       P.PARIDADE_LEITOR_PH,",
    "       P.BITS_DADOS_LEITOR_PH,",
    "       P.BITS_SEGUNDOS_LEITOR_PH,",
    "       P.PORTA_LEITOR_PH,",
    "       P.TIPO_LEITOR_PH,",
    "       P.UTILIZA_RFID  ,",
    "       P.UTILIZA_LEITOR_PH",
    "       ,P.EQUIP_CLAS_CONFIRMACAO_AUTO",
    "       ,P.EQUIP_CLAS_CARC_INI_STR",
    "       ,P.EQUIP_CLAS_CARC_FIM_STR",
    "       ,P.EQUIP_CLAS_UTILIZA",
    "       ,P.EQUIP_CLAS_PORTA",
    "       ,P.EQUIP_CLAS_BITS_SEGUNDOS",
    "       ,P.EQUIP_CLAS_BITS_DADOS",
    "       ,P.EQUIP_CLAS_PARIDADE",
    "       ,P.EQUIP_CLAS_BITS_PARADA",
    "       ,P.EQUIP_CLAS_CONTROLE_FLUXO",
    "       ,P.EQUIP_CLAS_INICIO_TOUCINHO",
    "       ,P.EQUIP_CLAS_TAMANHO_TOUCINHO",
    "       ,P.EQUIP_CLAS_INICIO_LOMBO",
    "       ,P.EQUIP_CLAS_TAMANHO_LOMBO",
    "       ,P.EQUIP_CLAS_INICIO_PCM",
    "       ,P.EQUIP_CLAS_TAMANHO_PCM",
    "       ,PBI.COMANDO_LEITURA_BALANCA",
    "       ,PBI.PROTOCOLO_CAPTURA_PESO",
    "       ,P.TROCAR_PROD_BALANCA_ZERADA",
    "       ,PBI.COMUNICACAO",
    "       ,PBI.id_parametro_balanca_item",
    "       ,PBI.detectar_porta_serial",
    "       ,PBI.IP",
    "       ,PBI.IP_PORTA",
    "       ,P.PORTA_IMPRESSORA_1",
    "       ,P.PORTA_IMPRESSORA_2",
    "       ,P.TERMINAL_DIF",
    "       ,PBI.ID_PARAMETRO_BALANCA_ITEM",
    "       ,NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER",
    "       ,P.ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "       ,P.TIPO_LEITOR_2",
    "       ,P.PORTA_LEITOR_2",
    "       ,P.BITS_SEGUNDOS_LEITOR_2",
    "       ,P.BITS_DADOS_LEITOR_2",
    "       ,P.PARIDADE_LEITOR_2",
    "       ,P.BITS_PARADA_LEITOR_2",
    "       ,P.CONTROLE_FLUXO_LEITOR_2",
    "       ,P.TAMANHO_STRING_LEITOR_2",
    "       ,P.STRING_INICIO_LEITOR_2",
    "       ,P.STRING_FIM_LEITOR_2",
    "       ,P.ENV_FEEDBACK_LEITOR_SERIAL_2",
    "       ,P.ATIVA_LEITOR_2",
    "       ,P.ID_PARAMETRO_BALANCA",
    "       ,NVL(PBI.FORMA_ENVIO_PESO,B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO",
    "       ,NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM,B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM",
    "       ,NVL(PBI.TAMANHO_SEQ_PESAGEM,B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM",
    "  FROM KELMO_PCP.PARAMETRO_BALANCA P,",
    "       KELMO_PCP.PARAMETRO_BALANCA_ITEM PBI,",
    "       KELMO_PCP.BALANCA B",
    " WHERE PBI.ID_BALANCA             = B.ID_BALANCA(+)",
    "   AND P.ID_PARAMETRO_BALANCA     = PBI.ID_PARAMETRO_BALANCA(+)",
    "   AND P.ESTACAO                  = :NOME_ESTACAO",
    "   AND P.CODIGO_EMPRESA           = :CODIGO_EMPRESA",
};

// Only 1 counts as true.
bool flag(data::Query& q, const char* column)
{
    return q.fieldByName(QLatin1String(column)).asInteger() == 1;
}

// Rounded half to even (the field's integer reading), keeping the low 32 bits.
std::int32_t wholeNumber(data::Query& q, const char* column)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(q.fieldByName(QLatin1String(column)).asInteger()));
}

// Rounded half to even, keeping the low 16 bits: 40000 reads as -25536.
std::int16_t wholeNumber16(data::Query& q, const char* column)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(q.fieldByName(QLatin1String(column)).asInteger()));
}

double wholeNumberAsReal(data::Query& q, const char* column)
{
    return static_cast<double>(wholeNumber(q, column));
}

double real(data::Query& q, const char* column)
{
    return q.fieldByName(QLatin1String(column)).asFloat();
}

QString text(data::Query& q, const char* column)
{
    return q.fieldByName(QLatin1String(column)).asString();
}

QString upperCased(data::Query& q, const char* column)
{
    return text(q, column).toUpper();
}

QString firstCharacter(data::Query& q, const char* column)
{
    const QString value = text(q, column);
    if (value.isEmpty())
        return value;
    return value.left(value.front().isHighSurrogate() ? 2 : 1);
}

// Any text but the four names, untrimmed, is "space".
TParidadePeriferico parity(data::Query& q, const char* column)
{
    const QString value = upperCased(q, column);
    if (value == u"NENHUM")
        return ppNenhum;
    if (value == u"PAR")
        return ppPar;
    if (value == u"ÍMPAR")
        return ppImpar;
    if (value == u"MARCA")
        return ppMarca;
    return ppEspaco;
}

TControleFluxo flowControl(data::Query& q, const char* column)
{
    const QString value = upperCased(q, column);
    if (value == u"HARDWARE")
        return cfHardware;
    if (value == u"SOFTWARE")
        return cfSoftware;
    return cfNenhum;
}

// Field by field in the order the original fills them, so that a column that
// fails to read leaves the fields before it filled and those after it at default.
void fill(data::Query& q, TParametrizacaoPeriferico& p)
{
    p.ArmazenaBuffer = flag(q, "ARMAZENA_BUFFER");
    p.Balanca = upperCased(q, "NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = upperCased(q, "ROTINA");
    p.PortaComunicacao = upperCased(q, "PORTA");
    p.CaracterEstab = firstCharacter(q, "CARACTER_ESTAB");
    p.CaracterOsc = firstCharacter(q, "CARACTER_ZERADA");
    p.MascaraStringPeso = text(q, "MASCARA_STRING_PESO");
    p.TempoEspera = wholeNumber(q, "SLEEP");
    p.UtilizaEstabilizacaoBalanca = wholeNumber(q, "UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = wholeNumber(q, "UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoString = wholeNumber(q, "TAMANHO_STRING");
    p.TamanhoBuffer = wholeNumber(q, "TAMANHO_BUFFER");
    p.NumeroDecimais = wholeNumber(q, "NUMERO_DECIMAIS");
    p.CaracterInicio = wholeNumber(q, "INICIO_STRING");
    p.CaracterFim = wholeNumber(q, "FIM_STRING");
    p.PosicoesInicioPeso = wholeNumber(q, "POSICOES_PESO");
    p.PosicoesInicioEstab = wholeNumber(q, "POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = wholeNumber(q, "QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = wholeNumberAsReal(q, "VARIACAO_VERIFICACAO_PESO");
    p.IntervaloPeso = wholeNumber(q, "INTERVALO_PESO");
    p.BitsSegundos = wholeNumber(q, "BITS_SEGUNDOS");
    p.BitsDados = wholeNumber(q, "BITS_DADOS");
    p.BitsParada = real(q, "BITS_PARADA");
    p.PortaComunicacaoLeitor = upperCased(q, "PORTA_LEITOR");
    p.TipoLeitor = text(q, "TIPO_LEITOR");
    p.StringInicioLeitor = text(q, "STRING_INICIO_LEITOR");
    p.StringFimLeitor = text(q, "STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = wholeNumber(q, "BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = wholeNumber(q, "BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = real(q, "BITS_PARADA_LEITOR");
    p.EnviarFeedBackLeitorSerial = wholeNumber(q, "ENVIAR_FEEDBACK_LEITOR_SERIAL");
    p.AtivaLeitor2 = wholeNumber(q, "ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = upperCased(q, "PORTA_LEITOR_2");
    p.TipoLeitor2 = text(q, "TIPO_LEITOR_2");
    p.StringInicioLeitor2 = text(q, "STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = text(q, "STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = wholeNumber(q, "BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = wholeNumber(q, "BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = real(q, "BITS_PARADA_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = wholeNumber(q, "ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = upperCased(q, "PORTA_LEITOR_PH");
    p.TipoLeitorPH = text(q, "TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = wholeNumber(q, "BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = wholeNumber(q, "BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = real(q, "BITS_PARADA_LEITOR_PH");
    p.TerminalPossuiLeitorPH = wholeNumber(q, "UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = text(q, "STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = text(q, "STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = wholeNumber(q, "TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = wholeNumber(q, "POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = wholeNumber(q, "NUMERO_DECIMAIS_MEDICAO_PH");
    p.utilizaRFID = wholeNumber(q, "UTILIZA_RFID");
    p.EquipClasConfirmacaoAuto = flag(q, "EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = text(q, "EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = text(q, "EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = upperCased(q, "EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = wholeNumber(q, "EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = wholeNumber(q, "EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = wholeNumberAsReal(q, "EQUIP_CLAS_BITS_PARADA");
    p.PosicaoInicialToucinho = wholeNumber16(q, "EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = wholeNumber16(q, "EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = wholeNumber16(q, "EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = wholeNumber16(q, "EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = wholeNumber16(q, "EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = wholeNumber16(q, "EQUIP_CLAS_TAMANHO_PCM");
    p.EquipClasParidade = parity(q, "EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = flowControl(q, "EQUIP_CLAS_CONTROLE_FLUXO");
    p.UsaSpoolImpressaoEtiqueta = flag(q, "USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = wholeNumber(q, "TERMINAL_SEM_PORTA_SERIAL");
    p.Paridade = parity(q, "PARIDADE");
    p.ParidadeLeitor = parity(q, "PARIDADE_LEITOR");
    p.ParidadeLeitor2 = parity(q, "PARIDADE_LEITOR_2");
    p.ParidadeLeitorPH = parity(q, "PARIDADE_LEITOR_PH");
    p.ControleFluxo = flowControl(q, "CONTROLE_FLUXO");
    p.ControleFluxoLeitor = flowControl(q, "CONTROLE_FLUXO_LEITOR");
    p.ControleFluxoLeitor2 = flowControl(q, "CONTROLE_FLUXO_LEITOR_2");
    p.ControleFluxoLeitorPH = flowControl(q, "CONTROLE_FLUXO_LEITOR_PH");
    p.ComandoLeituraPrix = wholeNumber16(q, "COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = wholeNumber16(q, "PROTOCOLO_CAPTURA_PESO");
    p.protocoloCapturaPeso = wholeNumber16(q, "PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = wholeNumber16(q, "TROCAR_PROD_BALANCA_ZERADA");
    p.balancaComunicacao = text(q, "COMUNICACAO");
    p.balancaIP = text(q, "IP");
    p.balancaIpPorta = wholeNumber16(q, "IP_PORTA");
    p.portaImpressora1 = text(q, "PORTA_IMPRESSORA_1");
    p.portaImpressora2 = text(q, "PORTA_IMPRESSORA_2");
    p.terminalDIF = wholeNumber16(q, "TERMINAL_DIF");
    p.id_parametro_balanca_item = real(q, "id_parametro_balanca_item");
    p.id_parametro_balanca = real(q, "ID_PARAMETRO_BALANCA");
    p.detectar_porta_serial = wholeNumber16(q, "detectar_porta_serial");
    p.FormaEnvioPeso = wholeNumber(q, "FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = wholeNumber(q, "POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = wholeNumber(q, "TAMANHO_SEQ_PESAGEM");
}

}  // namespace

void LerParametrosBalanca(std::int32_t CodigoEmpresa, const QString& NomeEstacao, std::int32_t ItemBalanca,
                          TParametrizacaoPeriferico& Parametros)
{
    Parametros = TParametrizacaoPeriferico{};

    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    QStringList lines = statementLines;
    if (ItemBalanca != 0) {
        lines << QStringLiteral(" AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    } else {
        // The second line is always true: it keeps ITEM_BALANCA declared in both forms.
        lines << QStringLiteral(" AND NVL(PBI.PADRAO,1)            = 1") << QStringLiteral(" AND :ITEM_BALANCA = :ITEM_BALANCA");
    }
    q.setSql(lines);
    q.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(NomeEstacao);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(CodigoEmpresa);
    q.paramByName(QStringLiteral("ITEM_BALANCA")).setAsInteger(ItemBalanca);
    q.open();
    if (q.isEmpty())
        return;
    q.first();
    Parametros.Parametrizado = true;
    fill(q, Parametros);
}

void LerParametrosBalanca(std::int32_t CodigoEmpresa, const QString& NomeEstacao, TParametrizacaoPeriferico& Parametros)
{
    LerParametrosBalanca(CodigoEmpresa, NomeEstacao, 0, Parametros);
}
