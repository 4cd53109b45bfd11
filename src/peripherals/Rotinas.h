// Rotinas: a terminal's peripheral settings (scale, barcode readers, pH reader,
// carcass classifier, RFID, label printers) and their loader.
//
//   TParametrizacaoPeriferico p;
//   LerParametrosBalanca(EmpresaAtual(), NomeTerminal(), p);
//   if (p.Parametrizado && p.TipoLeitor == "S") ... open the serial reader ...
//
// The record is a plain value, copied whole by its users. The loader resets every
// field first, so a record reused for another terminal keeps nothing of the last.
#pragma once

#include <QString>

#include <cstdint>

enum TParidadePeriferico : std::uint8_t { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };

enum TControleFluxo : std::uint8_t { cfNenhum, cfHardware, cfSoftware };

// The two ids at the end are plain numbers, 0 when absent.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;  // a settings row was found
    // scale: a scale item's value overrides the terminal's
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca;
    QString PortaComunicacao;
    std::int32_t TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    std::int32_t UtilizaEstabilizacaoBalanca = 1;
    std::int32_t UtilizaEstabilizacaoBalancao = 1;
    std::int32_t TamanhoBuffer = 0;
    std::int32_t TamanhoString = 0;
    std::int32_t NumeroDecimais = 0;
    std::int32_t CaracterInicio = 0;
    std::int32_t CaracterFim = 0;
    std::int32_t PosicoesInicioPeso = 0;
    std::int32_t PosicoesInicioEstab = 0;
    std::int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    std::int32_t BitsSegundos = 0;
    std::int32_t BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    std::int32_t IntervaloPeso = 0;
    // first barcode reader
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    std::int32_t BitsSegundosLeitor = 0;
    std::int32_t BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial = 0;
    // weighing sequence indicator, from the scale item or its model
    std::int32_t FormaEnvioPeso = 0;
    std::int32_t PosicaoInicioIndicadorPesagem = 0;
    std::int32_t TamanhoIndicadorPesagem = 0;
    // second barcode reader
    std::int32_t AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    std::int32_t BitsSegundosLeitor2 = 0;
    std::int32_t BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    std::int32_t EnviarFeedBackLeitorSerial2 = 0;
    // pH reader
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    std::int32_t BitsSegundosLeitorPH = 0;
    std::int32_t BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    std::int32_t TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    std::int32_t TamanhoMedicaoPH = 0;
    std::int32_t PosicaoInicioMedicaoPH = 0;
    std::int32_t NumeroDecimaisMedicaoPH = 0;
    // terminal flags
    bool UsaSpoolImpressaoEtiqueta = false;
    std::int32_t TerminalSemPortaSerial = 0;
    std::int32_t utilizaRFID = 0;
    // carcass classifier
    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    QString EquipClasPortaComunicacao;
    std::int32_t EquipClasBitsSegundos = 0;
    std::int32_t EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    std::int16_t PosicaoInicialToucinho = 0;
    std::int16_t TamanhoToucinho = 0;
    std::int16_t PosicaoInicialLombo = 0;
    std::int16_t TamanhoLombo = 0;
    std::int16_t PosicaoCarneMagra = 0;
    std::int16_t TamanhoCarneMagra = 0;
    // scale item protocol and network settings, label printers
    std::int16_t ComandoLeituraPrix = 0;
    std::int16_t protocoloBalancaPrix = 0;
    std::int16_t trocarProdBalancaZerada = 0;
    std::int16_t protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao;
    QString balancaIP;
    std::int16_t balancaIpPorta = 0;
    std::int16_t terminalDIF = 0;
    std::int16_t detectar_porta_serial = 0;
    double id_parametro_balanca_item = 0;
    double id_parametro_balanca = 0;

    friend bool operator==(const TParametrizacaoPeriferico&, const TParametrizacaoPeriferico&) = default;
};

// Fills Parametros with the settings of terminal NomeEstacao (compared exactly)
// in company CodigoEmpresa, with scale item ItemBalanca (0: the default item, or
// the terminal alone when it has none). No settings is no error: Parametrizado
// stays False and every field its default. Database errors propagate as
// data::DatabaseError; the fields read before the failure keep their values.
void LerParametrosBalanca(std::int32_t CodigoEmpresa, const QString& NomeEstacao, std::int32_t ItemBalanca,
                          TParametrizacaoPeriferico& Parametros);
void LerParametrosBalanca(std::int32_t CodigoEmpresa, const QString& NomeEstacao, TParametrizacaoPeriferico& Parametros);
