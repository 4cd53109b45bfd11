// The plant tables the demo fills, each as a prepared insert with the columns
// the demo writes (the others keep their defaults or stay NULL).
#pragma once

#include "bulk_writer.h"

namespace plantdb::demo {

struct PlantTables {
    explicit PlantTables(BulkWriter& writer);
    std::int64_t rows() const;

    // reference data
    TableInsert cidade, empresa, contabilizacaoPendente, cliente, almoxarifado, camara, endereco, material,
        entidade, fornecedor, categoriaNotaEntrada, categoriaPedido, produto, destinoAbate, propriedadeRural,
        motivoDesclassificacao, linhaProducao, familia, motivoEstorno, setorIndustria, motivoBloqueio,
        parametroCodigoBarras, itemParametroCodigoBarras, parametroNumeroEtiqueta, balanca, parametroBalanca,
        parametroBalancaItem;
    // production and slaughter
    TableInsert tabelaPcp, itemTabelaPcp, ordemProducao, parametroLote, pallet, ordemCompraGado, loteAbate,
        registroAbate, carcacaPesagem, quarteio, pesagemDesossa;
    // labels and what happened to them
    TableInsert loteEntrada, loteEntradaEstorno, enderecamentoCaixa, histBloqueio, historicoAnomalia;
    // receptions, returns, requisitions, inventories, transformations
    TableInsert notaEntrada, recepcaoProduto, recepcaoItemRastreado, itemRecepcaoProduto, boletim, boletimItem,
        itemLoteDevolucao, requisicao, requisicaoItem, inventario, inventarioProduto, inventarioCanceladas,
        transformacao, transformacaoItem;
    // orders, shipments and invoices
    TableInsert pedido, itemPedido, itemPedidoLote, notaSaida, notaFiscal;
};

}  // namespace plantdb::demo
